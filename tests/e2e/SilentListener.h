#pragma once

#include <QtGlobal>
#include <vector>

namespace e2e {

// A port on 127.0.0.1 where a connect never completes: a listening socket
// that never accepts, its queue filled, so the kernel drops every further
// connection request and the connecting side keeps waiting.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // Whether a new connect really stays pending (checked on creation).
    bool Ready() const { return ready; }
    quint16 Port() const { return port; }

private:
    int listener = -1;
    std::vector<int> fillers;
    quint16 port = 0;
    bool ready = false;
};

} // namespace e2e
