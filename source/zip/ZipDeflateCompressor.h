// CZipDeflateCompressor: raw deflate (method 8) through zlib.
#pragma once

#include "ZipCompressor.h"

#include <zlib.h>

namespace quire::zip {

class CZipDeflateCompressor final : public CZipCompressor {
public:
    CZipDeflateCompressor() = default;
    // Ending here releases zlib's memory for a stream abandoned before it finished.
    ~CZipDeflateCompressor() override { end(); }

    void beginCompression(int level) override;
    Progress compress(const unsigned char* input, std::size_t inputSize, unsigned char* output, std::size_t outputSize,
                      bool lastInput) override;
    void beginDecompression() override;
    Progress decompress(const unsigned char* input, std::size_t inputSize, unsigned char* output,
                        std::size_t outputSize) override;
    int truncatedDataCode() const override;

private:
    // Tells end() which zlib teardown applies, and lets compress and decompress reject calls made
    // without the matching begin.
    enum class State { idle, compressing, decompressing };
    void end();
    void setBuffers(const unsigned char* input, std::size_t inputSize, unsigned char* output, std::size_t outputSize);
    // Turns the avail counts zlib left after one call into consumed and produced byte counts.
    Progress progressSince(std::size_t inputSize, std::size_t outputSize, bool finished) const;

    z_stream m_stream{};
    State m_state = State::idle;
};

}  // namespace quire::zip
