#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace tallyvane {

// A stream buffer on a file descriptor that keeps the errno of a failed
// read or write, so that the program can say why it lost its output. It
// waits on a descriptor that its owner left non-blocking, as on any other.
class FileStreamBuffer : public std::streambuf {
public:
    explicit FileStreamBuffer(int descriptor);
    ~FileStreamBuffer() override;

    FileStreamBuffer(const FileStreamBuffer&) = delete;
    FileStreamBuffer& operator=(const FileStreamBuffer&) = delete;

    // The errno of the first failure, 0 while there has been none.
    int error() const { return m_error; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;
    int_type underflow() override;

private:
    bool WriteAll(const char* data, std::size_t size);

    int m_descriptor;
    int m_error = 0;
    std::array<char, 65536> m_input{};
    std::array<char, 65536> m_output{};
};

// Why a stream failed: the errno text when its buffer is a FileStreamBuffer
// that knows, otherwise a general reason.
std::string StreamFailure(const std::ios& stream);

} // namespace tallyvane
