#pragma once

#include <QVariant>

#include <coroutine>

// The value a page pushed for a result hands back when it is popped. One
// waiter, one value: the first completion wins. The waiter resumes from the
// event loop, never inside the pop, so that it can navigate again at once.
class PageResult {
public:
    PageResult() = default;
    PageResult(const PageResult &) = delete;
    PageResult &operator=(const PageResult &) = delete;

    void complete(QVariant value);
    bool isComplete() const { return _complete; }

    // The awaiter only points here: the coroutine machinery may copy it.
    struct Awaiter {
        PageResult *result;
        bool await_ready() const noexcept { return result->_complete; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { result->_waiter = waiter; }
        QVariant await_resume() const { return result->_value; }
    };
    Awaiter operator co_await() { return Awaiter{this}; }

private:
    bool _complete = false;
    QVariant _value;
    std::coroutine_handle<> _waiter;
};
