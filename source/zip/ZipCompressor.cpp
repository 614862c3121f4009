/*
 * Picks the codec object for a ZIP compression method. forMethod knows deflate and bzip2 and
 * returns null for any other method. forWriting first uses the libdeflate codec for deflate when
 * the build enables it.
 */
#include "ZipCompressor.h"

#include "ZipBzip2Compressor.h"
#include "ZipDeflateCompressor.h"
#include "ZipFileHeader.h"
#if QUIRE_ZIP_LIBDEFLATE
#include "ZipLibdeflateCompressor.h"
#endif

namespace quire::zip {

std::unique_ptr<CZipCompressor> CZipCompressor::forMethod(int method) {
    switch (method) {
        case CZipFileHeader::deflated: return std::make_unique<CZipDeflateCompressor>();
        case CZipFileHeader::bzip2: return std::make_unique<CZipBzip2Compressor>();
        default: return nullptr;
    }
}

std::unique_ptr<CZipCompressor> CZipCompressor::forWriting(int method) {
#if QUIRE_ZIP_LIBDEFLATE
    if (method == CZipFileHeader::deflated) return std::make_unique<CZipLibdeflateCompressor>();
#endif
    return forMethod(method);
}

}  // namespace quire::zip
