#include "filestreambuffer.h"

#include <cerrno>
#include <cstring>
#include <ios>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace tallyvane {
namespace {

#ifdef _WIN32

// A pipe that its owner set to PIPE_NOWAIT fails a read while it is empty
// and takes nothing while it is full, and the C runtime reports either as a
// failure. Windows has no way to wait until such a pipe is ready, so the one
// call is made in wait mode and the owner's mode put back after it. Consoles
// and files always wait.
class PipeWaitMode {
public:
    explicit PipeWaitMode(int descriptor) {
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
        DWORD mode = 0;
        if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_PIPE ||
            !GetNamedPipeHandleState(handle, &mode, nullptr, nullptr, nullptr, nullptr, 0) ||
            (mode & PIPE_NOWAIT) == 0) {
            return;
        }
        DWORD waiting = mode & ~static_cast<DWORD>(PIPE_NOWAIT);
        if (SetNamedPipeHandleState(handle, &waiting, nullptr, nullptr)) {
            m_handle = handle;
            m_mode = mode;
        }
    }
    ~PipeWaitMode() {
        if (m_handle != nullptr) {
            SetNamedPipeHandleState(m_handle, &m_mode, nullptr, nullptr);
        }
    }
    PipeWaitMode(const PipeWaitMode&) = delete;
    PipeWaitMode& operator=(const PipeWaitMode&) = delete;

private:
    HANDLE m_handle = nullptr;
    DWORD m_mode = 0;
};

long ReadSome(int descriptor, char* data, std::size_t size) {
    const PipeWaitMode waiting(descriptor);
    return _read(descriptor, data, static_cast<unsigned>(size));
}

long WriteSome(int descriptor, const char* data, std::size_t size) {
    const PipeWaitMode waiting(descriptor);
    return _write(descriptor, data, static_cast<unsigned>(size));
}

#else

// A descriptor that its owner left non-blocking, as event loops do, fails
// with EAGAIN where it would wait: the program then waits for it itself.
// False, with errno set, when even that fails.
bool Retry(int descriptor, short events) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
        return false;
    }
    pollfd ready{descriptor, events, 0};
    while (::poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

long ReadSome(int descriptor, char* data, std::size_t size) {
    while (true) {
        const ssize_t count = ::read(descriptor, data, size);
        if (count >= 0 || !Retry(descriptor, POLLIN)) {
            return count;
        }
    }
}

long WriteSome(int descriptor, const char* data, std::size_t size) {
    while (true) {
        const ssize_t count = ::write(descriptor, data, size);
        if (count >= 0 || !Retry(descriptor, POLLOUT)) {
            return count;
        }
    }
}

#endif

} // namespace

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
        const long written = WriteSome(m_descriptor, data, size);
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
        const long count = ReadSome(m_descriptor, m_input.data(), m_input.size());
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
