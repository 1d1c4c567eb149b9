/*
 * Moves bytes between a standard stream and a POSIX descriptor through two fixed arrays. Output
 * collects in one until it is full or flushed, when overflow or sync passes it to WriteAll;
 * underflow refills the other with a single successful read. Both directions share one errno, and
 * once it is set WriteAll writes nothing more.
 */
#include "filestreambuffer.h"

#include <cerrno>
#include <cstring>
#include <ios>
#include <unistd.h>

namespace tallyvane {

FileStreamBuffer::FileStreamBuffer(int descriptor) : m_descriptor(descriptor) {
    setp(m_output.data(), m_output.data() + m_output.size());
    // An empty get area makes the first read from the stream call underflow.
    setg(m_input.data(), m_input.data(), m_input.data());
}

FileStreamBuffer::~FileStreamBuffer() {
    sync();
}

bool FileStreamBuffer::WriteAll(const char* data, std::size_t size) {
    while (size > 0 && m_error == 0) {
        // write may take fewer bytes than asked, so the rest goes round again; an interrupted call
        // is simply repeated.
        const ssize_t written = ::write(m_descriptor, data, size);
        if (written < 0) {
            if (errno != EINTR) {
                m_error = errno;
            }
            continue;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return m_error == 0;
}

FileStreamBuffer::int_type FileStreamBuffer::overflow(int_type c) {
    if (sync() != 0) {
        return traits_type::eof();
    }
    // sync has emptied the put area, so there is room for c; eof here asks for the flush alone.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FileStreamBuffer::sync() {
    const auto pending = static_cast<std::size_t>(pptr() - pbase());
    // With nothing pending an earlier failure still counts, so a later flush reports it too.
    const bool written = pending == 0 ? m_error == 0 : WriteAll(pbase(), pending);
    setp(m_output.data(), m_output.data() + m_output.size());
    return written ? 0 : -1;
}

FileStreamBuffer::int_type FileStreamBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    while (true) {
        const ssize_t count = ::read(m_descriptor, m_input.data(), m_input.size());
        if (count > 0) {
            setg(m_input.data(), m_input.data(), m_input.data() + count);
            return traits_type::to_int_type(*gptr());
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            m_error = errno;
        }
        return traits_type::eof();
    }
}

std::string StreamFailure(const std::ios& stream) {
    if (const auto* buffer = dynamic_cast<const FileStreamBuffer*>(stream.rdbuf())) {
        if (buffer->error() != 0) {
            return std::strerror(buffer->error());
        }
    }
    return "the stream failed";
}

} // namespace tallyvane
