// One tab per data folder: while one tab plays, a second tab of the same site says that the game
// is open elsewhere and touches the saved data not at all (it never opens the browser's storage);
// once the first tab is closed, the second one takes the folder and plays, with what the first
// one saved.
import { test } from "node:test";
import assert from "node:assert/strict";
import { launch, openGame, serve, sleep } from "./helpers.mjs";

// Counts every opening of IndexedDB, the only way to the saved files.
function countStorage() {
  window.storageOpens = 0;
  const open = indexedDB.open.bind(indexedDB);
  indexedDB.open = (...args) => {
    window.storageOpens++;
    return open(...args);
  };
}

test("a second tab on the same data folder waits and writes nothing until the first one closes", { timeout: 120000 }, async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const context = await browser.newContext();
    await context.addInitScript(countStorage);
    const first = await context.newPage();
    await openGame(first, server.origin + "/?seed=7&start=MainMenu");
    await first.evaluate(() => window.shutterbid.console("setpref TotalAmount 4321"));
    await first.evaluate(() => window.shutterbid.saved());

    const second = await context.newPage();
    await second.goto(server.origin + "/?seed=7&start=MainMenu");
    await sleep(2000);
    const waiting = await second.evaluate(() => ({
      started: window.shutterbid.started(),
      status: document.getElementById("status").textContent,
      opens: window.storageOpens,
    }));
    assert.equal(waiting.started, false, "the second tab started a game");
    assert.match(waiting.status, /open in another tab/);
    assert.equal(waiting.opens, 0, "the second tab opened the saved data");
    // The first tab plays on, untouched.
    assert.equal((await first.evaluate(() => window.shutterbid.console("pref TotalAmount")))[0], 4321);

    await first.close();
    await openGame(second, null, 20000);
    assert.equal((await second.evaluate(() => window.shutterbid.console("pref TotalAmount")))[0], 4321);
    assert.equal(await second.evaluate(() => window.storageOpens), 1);
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
});
