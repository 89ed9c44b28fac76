// The TIFF library's functions that the picture codecs use, bound when the first of them is
// called: the library and the ones it brings cost every start of the program a few
// milliseconds of loading, and most starts never read or write a TIFF.
#include "platform/modules/LazyLibrary.h"

#include <cstdarg>
#include <tiffio.h>

namespace {

// The one handle that the forwarding functions below share, so a single loaded library serves them
// all. It stays in the unnamed namespace because nothing outside needs it: other code calls the
// ordinary names declared in tiffio.h and reaches the library through the definitions here. Two
// file names are given, the one the build defines as KV_TIFF_SONAME and the plain libtiff.so. A
// library function that other code starts to use needs an entry below too, since this is where its
// name gets a definition.
kv::modules::LazyLibrary tiffLibrary({KV_TIFF_SONAME, "libtiff.so"});

} // namespace

// Each entry gives the handle, a result value, the return type, the name, the parameters and the
// arguments to pass on. Parameters must agree with tiffio.h, and arguments must keep their order.
// The result value is empty for void functions and otherwise fits what callers test: nullptr for
// an open that gave no file, 0 for a field or directory call that did not succeed, -1 for
// TIFFWriteScanline, where 0 would not read as an error. TIFFSetField and its relatives take
// variable arguments, which cannot be forwarded by name, so their va_list forms are bound here and
// wrapped at the end.
KV_LAZY_FUNCTION(tiffLibrary, nullptr, TIFFOpenOptions*, TIFFOpenOptionsAlloc, (void), ())
KV_LAZY_FUNCTION(tiffLibrary, , void, TIFFOpenOptionsSetMaxSingleMemAlloc,
                 (TIFFOpenOptions * options, tmsize_t most), (options, most))
KV_LAZY_FUNCTION(tiffLibrary, , void, TIFFOpenOptionsSetErrorHandlerExtR,
                 (TIFFOpenOptions * options, TIFFErrorHandlerExtR handler, void* data),
                 (options, handler, data))
KV_LAZY_FUNCTION(tiffLibrary, , void, TIFFOpenOptionsSetWarningHandlerExtR,
                 (TIFFOpenOptions * options, TIFFErrorHandlerExtR handler, void* data),
                 (options, handler, data))
KV_LAZY_FUNCTION(tiffLibrary, nullptr, TIFF*, TIFFOpenExt,
                 (const char* name, const char* mode, TIFFOpenOptions* options),
                 (name, mode, options))
KV_LAZY_FUNCTION(tiffLibrary, nullptr, TIFF*, TIFFClientOpenExt,
                 (const char* name, const char* mode, thandle_t handle, TIFFReadWriteProc read,
                  TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close,
                  TIFFSizeProc size, TIFFMapFileProc map, TIFFUnmapFileProc unmap,
                  TIFFOpenOptions* options),
                 (name, mode, handle, read, write, seek, close, size, map, unmap, options))
KV_LAZY_FUNCTION(tiffLibrary, , void, TIFFClose, (TIFF * tif), (tif))
KV_LAZY_FUNCTION(tiffLibrary, 0, tdir_t, TIFFNumberOfDirectories, (TIFF * tif), (tif))
KV_LAZY_FUNCTION(tiffLibrary, 0, int, TIFFSetDirectory, (TIFF * tif, tdir_t directory),
                 (tif, directory))
KV_LAZY_FUNCTION(tiffLibrary, 0, int, TIFFWriteDirectory, (TIFF * tif), (tif))
KV_LAZY_FUNCTION(tiffLibrary, 0, uint32_t, TIFFDefaultStripSize, (TIFF * tif, uint32_t request),
                 (tif, request))
KV_LAZY_FUNCTION(tiffLibrary, -1, int, TIFFWriteScanline,
                 (TIFF * tif, void* buffer, uint32_t row, uint16_t sample),
                 (tif, buffer, row, sample))
KV_LAZY_FUNCTION(tiffLibrary, 0, int, TIFFReadRGBAImageOriented,
                 (TIFF * tif, uint32_t width, uint32_t height, uint32_t* raster, int orientation,
                  int stop),
                 (tif, width, height, raster, orientation, stop))
KV_LAZY_FUNCTION(tiffLibrary, 0, int, TIFFVSetField, (TIFF * tif, uint32_t tag, va_list values),
                 (tif, tag, values))
KV_LAZY_FUNCTION(tiffLibrary, 0, int, TIFFVGetField, (TIFF * tif, uint32_t tag, va_list values),
                 (tif, tag, values))
KV_LAZY_FUNCTION(tiffLibrary, 0, int, TIFFVGetFieldDefaulted,
                 (TIFF * tif, uint32_t tag, va_list values), (tif, tag, values))

// The field functions take their values as variable arguments: they pass them on as a list.
#define KV_TIFF_FIELD_FUNCTION(name, listName)                                                     \
    extern "C" int name(TIFF* tif, uint32_t tag, ...) {                                            \
        va_list values;                                                                            \
        va_start(values, tag);                                                                     \
        const int done = listName(tif, tag, values);                                               \
        va_end(values);                                                                            \
        return done;                                                                               \
    }

KV_TIFF_FIELD_FUNCTION(TIFFSetField, TIFFVSetField)
KV_TIFF_FIELD_FUNCTION(TIFFGetField, TIFFVGetField)
KV_TIFF_FIELD_FUNCTION(TIFFGetFieldDefaulted, TIFFVGetFieldDefaulted)
