#pragma once
// Answers the message boxes the real prompter shows while a test clicks through a screen: each box
// that comes up is recorded and closed with the next scripted button. For widget tests only (the
// including test links Qt Widgets).
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <deque>

namespace vireow::test_support {

class ModalAnswers {
public:
    explicit ModalAnswers(std::deque<QMessageBox::StandardButton> answers) : answers_(std::move(answers))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerOpenBox(); });
        timer_.start();
    }

    // The texts of the boxes answered so far, in order.
    const QStringList& texts() const { return texts_; }
    const QStringList& titles() const { return titles_; }

private:
    void answerOpenBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || answers_.empty()) return;
        texts_ << box->text();
        titles_ << box->windowTitle();
        QAbstractButton* button = box->button(answers_.front());
        answers_.pop_front();
        if (button)
            button->click();
        else
            box->reject();
    }

    std::deque<QMessageBox::StandardButton> answers_;
    QStringList texts_;
    QStringList titles_;
    QTimer timer_;
};

}  // namespace vireow::test_support
