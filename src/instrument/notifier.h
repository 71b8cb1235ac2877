#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

/// Keeps a listener of a Notifier registered for as long as it lives: a
/// window keeps its subscription as a member, so it stops listening when it
/// goes. Either the notifier or the subscription may go first. Move-only.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<void> listener) : m_listener(std::move(listener)) {}
    /// Stops listening now.
    void reset() { m_listener.reset(); }
    bool isActive() const { return m_listener != nullptr; }

private:
    std::shared_ptr<void> m_listener;
};

/// The listeners of a model's changes, called with \a Args. Listeners run in
/// the order they subscribed; one added or dropped while the others are heard
/// takes effect from the next notification. A listener must not throw (a
/// window's listener runs under the program's error guard).
template <class... Args> class Notifier
{
public:
    using Listener = std::function<void(Args...)>;

    [[nodiscard]] Subscription listen(Listener listener)
    {
        auto held = std::make_shared<Listener>(std::move(listener));
        std::erase_if(m_listeners, [](const auto &l) { return l.expired(); });
        m_listeners.push_back(held);
        return Subscription(std::move(held));
    }

    /// Calls every live listener once.
    void notify(Args... args) const
    {
        const std::vector<std::weak_ptr<Listener>> now = m_listeners;
        for (const auto &weak : now) {
            if (const std::shared_ptr<Listener> listener = weak.lock())
                (*listener)(args...);
        }
    }

    int listenerCount() const
    {
        int count = 0;
        for (const auto &l : m_listeners)
            count += l.expired() ? 0 : 1;
        return count;
    }

private:
    std::vector<std::weak_ptr<Listener>> m_listeners;
};
