#pragma once
// Acts on a window a test is about to open in its own exec(): once the modal window is a T, fn gets
// it (and the watch ends). For widget tests only (the including test links Qt Widgets).
#include <QApplication>
#include <QTimer>

#include <functional>

namespace vireow::test_support {

template <class T>
void whenModal(std::function<void(T*)> fn)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start();
}

}  // namespace vireow::test_support
