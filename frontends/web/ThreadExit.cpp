// The browser build's runtime has no threads, so its C++ support library leaves out the hook that
// registers a thread-local object's destructor. The module runs one thread that lives as long as
// the page: a thread-local object is an ordinary one, destroyed with the program's other objects.
extern "C" int __cxa_atexit(void (*destructor)(void*), void* object, void* module);

extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* module) {
    return __cxa_atexit(destructor, object, module);
}
