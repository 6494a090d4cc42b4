#pragma once
// The one wait that lets the event loop run inside a handler: the card link
// waiting for a reply, the appliance tool's run. The windows are serviced
// meanwhile, so whatever they start then could take the link, the page image
// or the tool's files from under the wait: while one runs, a new transfer
// (TransferScope) and a new card request (LinkRequest) are refused.

#include <QObject>

#include <functional>
#include <utility>

namespace qzv {

// Counts as a serviced wait for as long as it lives; nests. Held by the wait
// itself, by a card request from its first frame to its end (its pauses and
// boxes between the waits belong to it) and by the guard's drain of queued input.
class ServicedWaitMark {
public:
    ServicedWaitMark();
    ~ServicedWaitMark();
    ServicedWaitMark(const ServicedWaitMark&) = delete;
    ServicedWaitMark& operator=(const ServicedWaitMark&) = delete;
    // Another mark was held when this one was made: what holds it started
    // inside a serviced wait, and must not touch what that wait serves.
    bool insideAnother() const { return insideAnother_; }

private:
    bool insideAnother_;
};

// Some serviced wait runs: nothing new may start.
bool servicedWaitRunning();

// Connects `look` (with `context`) to what tells that the awaited may have happened.
using WakeSource = std::function<QMetaObject::Connection(QObject* context, std::function<void()> look)>;

// Lets the event loop run until done() holds or timeoutMs have passed,
// sleeping in between: done() is looked at when the wake source fires, after
// every call of everyStep (every stepMs) and at the deadline. Goes on waiting
// after the application was told to quit. Returns done(). Entered from what
// another wait's loop runs, it ends the program: the outer wait would be held
// past its deadline (what runs there is refused by TransferScope and
// LinkRequest before it could wait).
bool servicedWait(const std::function<bool()>& done, int timeoutMs, const WakeSource& wake,
                  const std::function<void()>& everyStep = {}, int stepMs = 1000);

// The same, woken by a signal of `sender`.
template <typename Sender, typename Signal>
bool servicedWait(const Sender* sender, Signal signal, const std::function<bool()>& done, int timeoutMs,
                  const std::function<void()>& everyStep = {}, int stepMs = 1000)
{
    const WakeSource wake = [sender, signal](QObject* context, std::function<void()> look) {
        return QObject::connect(sender, signal, context, [look = std::move(look)] { look(); });
    };
    return servicedWait(done, timeoutMs, wake, everyStep, stepMs);
}

} // namespace qzv
