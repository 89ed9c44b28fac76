/*
 * Opens a file with the application the desktop has set for its type, using GIO loaded at run time
 * so that the program also starts where the library is absent. OpenWithDefaultApplication gets the
 * function table from LoadGio, asks QueryContentType for the type, looks up the application and
 * launches it. The result is 0 once the application is started, else an errno value or
 * kNoApplicationForType; the ErrnoOf functions translate GIO's errors into these.
 */
#include "platform/desktop/launch/DefaultApplication.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gio/gio.h>

namespace kv::platform {

namespace {

// The few GIO calls the launcher makes, found in the library once it is first needed.
struct Gio {
    // decltype uses the GIO headers for the signature only, so the linker is not asked for the
    // function.
    decltype(&g_file_new_for_path) file_new_for_path = nullptr;
    decltype(&g_file_query_info) file_query_info = nullptr;
    decltype(&g_file_info_get_content_type) file_info_get_content_type = nullptr;
    decltype(&g_content_type_guess) content_type_guess = nullptr;
    decltype(&g_app_info_get_default_for_type) app_info_get_default_for_type = nullptr;
    decltype(&g_app_info_launch) app_info_launch = nullptr;
    decltype(&g_io_error_quark) io_error_quark = nullptr;
    decltype(&g_spawn_error_quark) spawn_error_quark = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_error_free) error_free = nullptr;
    decltype(&g_free) free = nullptr;
};

// F comes from the struct member, so the looked-up address gets that member's type. The name is
// plain text the compiler cannot check: it must belong to the same function as the member.
template <typename F> bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

const Gio* LoadGio() {
    static Gio gio;
    // The static initialiser runs once, even with several threads, and a failure is remembered as
    // well. One missing function makes the whole table count as absent, so callers test only the
    // returned pointer. The library is never closed, as the pointers lead into it.
    static const bool loaded = [] {
        // RTLD_NOW makes unresolved symbols fail here and not in a later call. The handle also
        // reaches the libraries that GIO depends on, which is how g_free and g_object_unref are
        // found.
        void* library = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr && Find(library, "g_file_new_for_path", gio.file_new_for_path) &&
               Find(library, "g_file_query_info", gio.file_query_info) &&
               Find(library, "g_file_info_get_content_type", gio.file_info_get_content_type) &&
               Find(library, "g_content_type_guess", gio.content_type_guess) &&
               Find(library, "g_app_info_get_default_for_type",
                    gio.app_info_get_default_for_type) &&
               Find(library, "g_app_info_launch", gio.app_info_launch) &&
               Find(library, "g_io_error_quark", gio.io_error_quark) &&
               Find(library, "g_spawn_error_quark", gio.spawn_error_quark) &&
               Find(library, "g_object_unref", gio.object_unref) &&
               Find(library, "g_error_free", gio.error_free) && Find(library, "g_free", gio.free);
    }();
    return loaded ? &gio : nullptr;
}

int ErrnoOfSpawnError(int code) {
    // Several causes share one errno, so a caller cannot tell a missing program from a missing
    // working folder. Codes not listed become EIO.
    switch (code) {
    case G_SPAWN_ERROR_NOENT:
    case G_SPAWN_ERROR_CHDIR:
        return ENOENT;
    case G_SPAWN_ERROR_ACCES:
    case G_SPAWN_ERROR_PERM:
        return EACCES;
    case G_SPAWN_ERROR_NOEXEC:
    case G_SPAWN_ERROR_LIBBAD:
        return ENOEXEC;
    case G_SPAWN_ERROR_NOMEM:
    case G_SPAWN_ERROR_FORK:
    case G_SPAWN_ERROR_TOO_BIG:
        return ENOMEM;
    case G_SPAWN_ERROR_NOTDIR:
    case G_SPAWN_ERROR_NAMETOOLONG:
    case G_SPAWN_ERROR_LOOP:
        return ENOTDIR;
    case G_SPAWN_ERROR_TXTBUSY:
        return ETXTBSY;
    default:
        return EIO;
    }
}

int ErrnoOfIoError(int code) {
    switch (code) {
    case G_IO_ERROR_NOT_FOUND:
        return ENOENT;
    case G_IO_ERROR_NOT_DIRECTORY:
        return ENOTDIR;
    case G_IO_ERROR_PERMISSION_DENIED:
        return EACCES;
    case G_IO_ERROR_NOT_SUPPORTED:
        return kNoApplicationForType; // "no application is registered as handling this file"
    default:
        return EIO;
    }
}

int ErrnoOf(const Gio& gio, const GError* error) {
    // A code has meaning only within its domain: 1 is "not found" for GIO, which gives ENOENT, but
    // a read failure for spawning, which gives EIO. `error` must not be null.
    if (error->domain == gio.spawn_error_quark()) {
        return ErrnoOfSpawnError(error->code);
    }
    if (error->domain == gio.io_error_quark()) {
        return ErrnoOfIoError(error->code);
    }
    return EIO;
}

// The content type by the file's name and its first bytes; null when the file cannot be
// queried (`failure` then holds the errno).
// The caller frees the text with free().
char* QueryContentType(const Gio& gio, const char* path, int* failure) {
    GFile* file = gio.file_new_for_path(path);
    GError* error = nullptr;
    // With no flags set, a symbolic link is followed and the type is that of its target.
    GFileInfo* info = gio.file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                          G_FILE_QUERY_INFO_NONE, nullptr, &error);
    gio.object_unref(file);
    if (info == nullptr) {
        *failure = ErrnoOf(gio, error);
        gio.error_free(error);
        return nullptr;
    }
    const char* known = gio.file_info_get_content_type(info);
    char* type = nullptr;
    if (known != nullptr) {
        // `known` belongs to `info` and ends with it, so it is copied before the release below.
        type = ::strdup(known);
    } else {
        // Without data the guess rests on the name alone. It is copied so that the caller can use
        // free() in both cases, while GIO's own text goes back through g_free.
        char* guessed = gio.content_type_guess(path, nullptr, 0, nullptr);
        type = ::strdup(guessed);
        gio.free(guessed);
    }
    gio.object_unref(info);
    *failure = 0;
    return type;
}

} // namespace

int OpenWithDefaultApplication(const char* path) {
    const Gio* gio = LoadGio();
    if (gio == nullptr) {
        return kNoApplicationForType; // a desktop without GIO has no associations to offer
    }
    int failure = 0;
    char* type = QueryContentType(*gio, path, &failure);
    if (type == nullptr) {
        // A null type with failure 0 means that copying the text ran out of memory.
        return failure != 0 ? failure : kNoApplicationForType;
    }
    // FALSE also admits applications that accept only local paths and no URIs.
    GAppInfo* application = gio->app_info_get_default_for_type(type, FALSE);
    std::free(type);
    if (application == nullptr) {
        return kNoApplicationForType;
    }
    // The application that was looked up is the one started, with the file as its one
    // argument (the desktop entry's %f or %u), never through a shell.
    GFile* file = gio->file_new_for_path(path);
    // A list of one node on the stack: it needs no freeing, and the file it points to is released
    // separately below.
    GList files{file, nullptr, nullptr};
    GError* error = nullptr;
    // The call does not wait for the application to end, so success says that it started and not
    // that it could read the file.
    const gboolean started = gio->app_info_launch(application, &files, nullptr, &error);
    // Both objects are released before the result is looked at, so the failure path has only the
    // error left to free.
    gio->object_unref(file);
    gio->object_unref(application);
    if (!started) {
        const int result = error != nullptr ? ErrnoOf(*gio, error) : EIO;
        if (error != nullptr) {
            gio->error_free(error);
        }
        return result;
    }
    return 0;
}

} // namespace kv::platform
