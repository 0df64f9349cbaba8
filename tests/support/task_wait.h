#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

// Runs a task to its end inside a local event loop and gives its result, or
// throws what it threw. (QCoro::waitFor alone never returns when the task
// throws.)
namespace task_wait_detail {
template <typename T>
QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task, std::exception_ptr *failure)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<std::optional<bool>> catching(QCoro::Task<> task, std::exception_ptr *failure)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return true;
}
} // namespace task_wait_detail

template <typename T>
T wait(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    auto result = QCoro::waitFor(task_wait_detail::catching(std::move(task), &failure));
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
