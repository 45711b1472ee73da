#include "frontends/simulator/Simulator.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "frontends/simulator/EconomyDoc.h"
#include "frontends/simulator/SharedContent.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/storage/Files.h"

extern char** environ;

namespace sb::sim {
namespace {

// A whole number in decimal digits, 0 to 2^64 - 1: no sign, no base prefix, no trailing text.
bool ParseNumber(const std::string& s, uint64_t& out) {
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

struct Stats {
    std::vector<double> values;
    void Add(double v) { values.push_back(v); }
    Json ToJson() {
        Json j = Json::object();
        if (values.empty()) return j;
        std::sort(values.begin(), values.end());
        double sum = 0;
        for (double v : values) sum += v;
        auto at = [&](double q) {
            return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
        };
        auto round1 = [](double v) { return std::round(v * 10) / 10; };
        j["mean"] = round1(sum / static_cast<double>(values.size()));
        j["min"] = values.front();
        j["p10"] = at(0.1);
        j["median"] = at(0.5);
        j["p90"] = at(0.9);
        j["max"] = values.back();
        return j;
    }
};

double Round(double v, double unit) { return std::round(v / unit) * unit; }

std::string OneDecimal(double v) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << v;
    return s.str();
}

}  // namespace

const std::vector<SimulateOption>& SimulateOptionList() {
    static const std::vector<SimulateOption> list = {
        {"--playthroughs", "N", "1 to 10000000", "playthroughs in all, shared evenly among the styles (default 1000)",
         [](const std::string& v, SimulateOptions& o) {
             uint64_t n = 0;
             return ParseNumber(v, n) && n >= 1 && n <= 10'000'000 && (o.playthroughs = static_cast<long>(n), true);
         }},
        {"--seed", "FIRST", "a whole number from 0 to 18446744073709551615",
         "playthrough i of every style plays seed FIRST + i (default 1)",
         [](const std::string& v, SimulateOptions& o) { return ParseNumber(v, o.firstSeed); }},
        {"--styles", "LIST", "styles from careful, greedy, random and trader, separated by commas",
         "the player styles to play (default all four)",
         [](const std::string& v, SimulateOptions& o) {
             o.styles.clear();
             std::stringstream list(v);
             for (std::string name; std::getline(list, name, ',');) {
                 Style s;
                 if (!ParseStyle(name, s)) return false;
                 if (std::find(o.styles.begin(), o.styles.end(), s) == o.styles.end()) o.styles.push_back(s);
             }
             return !o.styles.empty();
         }},
        {"--threads", "N", "0 (one per core) to 1024", "threads (default 0: one per core)",
         [](const std::string& v, SimulateOptions& o) {
             uint64_t n = 0;
             return ParseNumber(v, n) && n <= 1024 && (o.threads = static_cast<int>(n), true);
         }},
        {"--out", "FILE.json", "a file name", "the report (default simulation/report.json); the plots go beside it",
         [](const std::string& v, SimulateOptions& o) { return !v.empty() && (o.out = v, true); }},
        {"--replay-script", "FILE", "a file name", "write the console script of the first style's first seed",
         [](const std::string& v, SimulateOptions& o) { return !v.empty() && (o.replayScript = v, true); }},
        {"--no-plots", nullptr, nullptr, "write no plots",
         [](const std::string&, SimulateOptions& o) { return (o.plots = false, true); }},
        {"--economy", "FILE.md", "a file name", "write the economy document made from the report",
         [](const std::string& v, SimulateOptions& o) { return !v.empty() && (o.economy = v, true); }},
        {"--content-dir", "DIR", "a folder", "the folder the content is read from",
         [](const std::string& v, SimulateOptions& o) { return !v.empty() && (o.contentDir = v, true); }},
    };
    return list;
}

std::vector<PlaythroughResult> RunPlaythroughs(const SimulatedGame& game, const SimulateOptions& options) {
    const long perStyle = std::max<long>(1, options.playthroughs / static_cast<long>(options.styles.size()));
    const long total = perStyle * static_cast<long>(options.styles.size());
    std::vector<PlaythroughResult> results(static_cast<size_t>(total));
    std::atomic<long> next{0};
    int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    threads = static_cast<int>(std::clamp<long>(threads, 1, total));

    // Every playthrough reads the same content: parsed once for all the threads.
    const auto content = std::make_shared<SharedContent>();
    auto worker = [&] {
        for (long job = next++; job < total; job = next++) {
            PlayOptions play{options.contentDir, {}, false, content};
            const Style style = options.styles[static_cast<size_t>(job / perStyle)];
            const uint64_t seed = options.firstSeed + static_cast<uint64_t>(job % perStyle);
            play.recordScript = !options.replayScript.empty() && job == 0;
            results[static_cast<size_t>(job)] = Play(game, play, style, seed);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    return results;
}

Json Report(const std::vector<PlaythroughResult>& results, const SimulateOptions& options) {
    Json styles = Json::object();
    for (Style style : options.styles) {
        std::vector<const PlaythroughResult*> mine;
        for (const auto& r : results)
            if (r.style == style) mine.push_back(&r);
        if (mine.empty()) continue;
        Json s;
        s["playthroughs"] = mine.size();
        long all = 0, faults = 0;
        std::map<int, long> stopped;  // by auction number
        Stats finalWallet, losing, finishedCount;
        for (const auto* r : mine) {
            if (r->finished == kAuctions) ++all;
            if (r->failed) ++faults;
            if (!r->stoppedBy.empty()) ++stopped[r->finished + 1];
            finalWallet.Add(r->finalWallet);
            finishedCount.Add(r->finished);
            long lost = 0;
            for (const auto& a : r->auctions)
                if (a.won && a.payout + a.shopSales - a.price - a.fee < 0) ++lost;
            losing.Add(static_cast<double>(lost));
        }
        s["finishedAll"] = all;
        s["faults"] = faults;
        Json where = Json::object();
        for (const auto& [at, count] : stopped) where["auction " + std::to_string(at)] = count;
        s["stoppedAt"] = where;
        s["auctionsFinished"] = finishedCount.ToJson();
        s["auctionsLosingMoney"] = losing.ToJson();
        s["finalWallet"] = finalWallet.ToJson();
        Json auctions = Json::array();
        for (int n = 0; n < kAuctions; ++n) {
            Stats price, lot, shown, estimate, payout, shop, net, wallet, minutes, searched, attempts, fee;
            long won = 0, lostMoney = 0, lotSize = 0;
            std::vector<int32_t> ladder;
            for (const auto* r : mine) {
                const AuctionRecord& a = r->auctions[static_cast<size_t>(n)];
                if (!a.won) continue;
                ++won;
                lotSize = a.lotSize;
                ladder = a.ladder;
                price.Add(a.price);
                lot.Add(a.lotValue);
                shown.Add(a.shownValue);
                estimate.Add(a.estimate);
                payout.Add(a.payout);
                shop.Add(a.shopSales);
                fee.Add(a.fee);
                const double gain = a.payout + a.shopSales - a.price - a.fee;
                net.Add(gain);
                if (gain < 0) ++lostMoney;
                wallet.Add(a.walletAfter);
                minutes.Add(Round(a.gameSeconds / 60.0, 0.1));
                searched.Add(a.searched);
                attempts.Add(a.attempts);
            }
            Json a;
            a["auction"] = n + 1;
            a["wonShare"] = Round(static_cast<double>(won) / static_cast<double>(mine.size()), 0.001);
            a["lotSize"] = lotSize;
            a["ladder"] = ladder;
            a["fee"] = fee.ToJson();
            a["attempts"] = attempts.ToJson();
            a["searched"] = searched.ToJson();
            a["estimate"] = estimate.ToJson();
            a["price"] = price.ToJson();
            a["lotValue"] = lot.ToJson();
            a["shownValue"] = shown.ToJson();
            a["payout"] = payout.ToJson();
            a["shopSales"] = shop.ToJson();
            a["net"] = net.ToJson();
            a["lostMoneyShare"] = won ? Round(static_cast<double>(lostMoney) / static_cast<double>(won), 0.001) : 0.0;
            a["walletAfter"] = wallet.ToJson();
            a["gameMinutes"] = minutes.ToJson();
            auctions.push_back(std::move(a));
        }
        s["auctions"] = std::move(auctions);
        styles[StyleName(style)] = std::move(s);
    }
    Json report;
    report["playthroughs"] = results.size();
    report["firstSeed"] = options.firstSeed;
    report["styles"] = std::move(styles);
    return report;
}

namespace {

// The plots, made by gnuplot from data files written beside the report.
bool WritePlots(const Json& report, const std::filesystem::path& out, std::string& error) {
    const std::filesystem::path dir = out.parent_path().empty() ? "." : out.parent_path();
    const std::string stem = out.stem().string();
    std::ostringstream money, gp;
    std::vector<std::string> names;
    for (const auto& [name, s] : report["styles"].items()) names.push_back(name);
    money << "# auction";
    for (const auto& n : names) money << " " << n << "_mean " << n << "_p10 " << n << "_p90";
    money << "\n0";
    for (size_t i = 0; i < names.size(); ++i) money << " 1000 1000 1000";
    money << "\n";
    for (int n = 0; n < kAuctions; ++n) {
        money << n + 1;
        for (const auto& name : names) {
            const Json& w = report["styles"][name]["auctions"][static_cast<size_t>(n)]["walletAfter"];
            if (w.contains("mean"))
                money << " " << w["mean"].get<double>() << " " << w["p10"].get<double>() << " "
                      << w["p90"].get<double>();
            else
                money << " NaN NaN NaN";
        }
        money << "\n";
    }
    const std::filesystem::path moneyData = dir / (stem + "-money.dat");
    if (!files::WriteText(moneyData, money.str())) return error = "cannot write " + moneyData.string(), false;

    gp << "set terminal pngcairo size 1200,700 font 'DejaVu Sans,11'\n"
       << "set output '" << (dir / (stem + "-money.png")).string() << "'\n"
       << "set title 'Wallet after each auction, over the playthroughs that won it: mean per style, 10th to 90th "
          "percentile of seeds'\n"
       << "set xlabel 'auction'\nset ylabel 'dollars'\nset xtics 1\nset grid\nset key top left\n"
       << "set style fill transparent solid 0.18 noborder\nplot ";
    for (size_t i = 0; i < names.size(); ++i) {
        const size_t c = 2 + 3 * i;
        gp << (i ? ", " : "") << "'" << moneyData.string() << "' using 1:" << c + 1 << ":" << c + 2
           << " with filledcurves lc " << i + 1 << " notitle, '' using 1:" << c << " with linespoints lw 2 lc " << i + 1
           << " title '" << names[i] << "'";
    }
    gp << "\n";
    // One table image per auction: a row per style.
    for (int n = 0; n < kAuctions; ++n) {
        gp << "reset\nset terminal pngcairo size 1100," << 120 + 34 * names.size() << " font 'DejaVu Sans,12'\n"
           << "set output '" << (dir / (stem + "-auction" + std::to_string(n + 1) + ".png")).string() << "'\n"
           << "unset border\nunset tics\nunset key\nset xrange [0:1]\nset yrange [0:1]\n"
           << "set title 'Auction " << n + 1 << " (means over the seeds; net = payout + shop sales - price - fee)'\n";
        const char* heads[] = {"style", "won", "price",  "lot value",    "payout",
                               "shop",  "net", "losing", "wallet after", "minutes"};
        const double xs[] = {0.01, 0.13, 0.22, 0.32, 0.43, 0.53, 0.62, 0.71, 0.80, 0.92};
        const double rowH = 1.0 / static_cast<double>(names.size() + 2);
        for (size_t c = 0; c < 10; ++c)
            gp << "set label '" << heads[c] << "' at " << xs[c] << "," << 1 - rowH << " font ',12:Bold'\n";
        for (size_t r = 0; r < names.size(); ++r) {
            const Json& a = report["styles"][names[r]]["auctions"][static_cast<size_t>(n)];
            auto mean = [&](const char* key) -> std::string {
                const Json& v = a[key];
                return v.contains("mean") ? std::to_string(static_cast<long>(std::lround(v["mean"].get<double>())))
                                          : "-";
            };
            const std::string cells[] = {
                names[r],
                std::to_string(static_cast<int>(std::lround(a["wonShare"].get<double>() * 100))) + " %",
                mean("price"),
                mean("lotValue"),
                mean("payout"),
                mean("shopSales"),
                mean("net"),
                std::to_string(static_cast<int>(std::lround(a["lostMoneyShare"].get<double>() * 100))) + " %",
                mean("walletAfter"),
                a["gameMinutes"].contains("mean") ? OneDecimal(a["gameMinutes"]["mean"].get<double>()) : "-"};
            for (size_t c = 0; c < 10; ++c)
                gp << "set label '" << cells[c] << "' at " << xs[c] << "," << 1 - rowH * static_cast<double>(r + 2)
                   << "\n";
        }
        gp << "plot NaN\n";
    }
    const std::filesystem::path script = dir / (stem + "-plots.gp");
    if (!files::WriteText(script, gp.str())) return error = "cannot write " + script.string(), false;

    // gnuplot, started with an argument list (never a shell).
    std::string program = "gnuplot";
    std::string scriptArg = script.string();
    char* argv[] = {program.data(), scriptArg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return error = "gnuplot is not installed (tools/setup.sh installs it); the plot script is " + scriptArg, false;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return error = "gnuplot failed on " + scriptArg, false;
    return true;
}

}  // namespace

int RunSimulate(const SimulatedGame& game, const SimulateOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    std::vector<PlaythroughResult> results = RunPlaythroughs(game, options);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;

    Json report = Report(results, options);
    report["threads"] = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    report["wallSeconds"] = Round(wall, 0.01);
    report["cpuSeconds"] = Round(cpu, 0.01);
    report["cpuMsPerPlaythrough"] = Round(cpu * 1000 / static_cast<double>(std::max<size_t>(1, results.size())), 0.1);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) report["loadAverage"] = Round(load[0], 0.01);
    long frames = 0;
    for (const auto& r : results) frames += r.frames;
    report["framesPerPlaythrough"] = results.empty() ? 0 : frames / static_cast<long>(results.size());

    std::error_code ec;
    if (!options.out.parent_path().empty()) std::filesystem::create_directories(options.out.parent_path(), ec);
    if (!files::WriteText(options.out, report.dump(2) + "\n")) {
        std::cerr << "error: cannot write " << options.out << "\n";
        return 1;
    }
    if (!options.replayScript.empty() && !results.empty()) {
        std::string text = "# " + std::string(StyleName(results.front().style)) + ", seed " +
                           std::to_string(results.front().seed) + ": shutterbid --headless --seed " +
                           std::to_string(results.front().seed) + " --data-dir EMPTY_DIR --script THIS_FILE\n";
        for (const auto& line : results.front().script) text += line + "\n";
        if (!files::WriteText(options.replayScript, text)) {
            std::cerr << "error: cannot write " << options.replayScript << "\n";
            return 1;
        }
    }
    if (!options.economy.empty() && !files::WriteText(options.economy, EconomyMarkdown(report, options.commandLine))) {
        std::cerr << "error: cannot write " << options.economy << "\n";
        return 1;
    }
    std::cout << results.size() << " playthroughs in " << Round(wall, 0.01) << " s (" << Round(cpu, 0.01)
              << " s of CPU) -> " << options.out.string() << "\n";
    for (const auto& [name, s] : report["styles"].items())
        std::cout << "  " << name << ": finished all " << s["finishedAll"] << "/" << s["playthroughs"]
                  << ", final wallet mean " << s["finalWallet"].value("mean", 0.0) << ", auctions losing money "
                  << s["auctionsLosingMoney"].value("mean", 0.0) << "\n";
    int faults = 0;
    for (const auto& r : results)
        if (r.failed && faults++ < 5)
            std::cerr << "fault: " << StyleName(r.style) << " seed " << r.seed << ": " << r.failure << "\n";
    if (options.plots) {
        std::string error;
        if (!WritePlots(report, options.out, error)) {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
    }
    return faults ? 1 : 0;
}

}  // namespace sb::sim
