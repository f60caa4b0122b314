// A window program for the launcher tests: shows one window with the given title and quits
// when the window is asked to close, leaving a marker file behind to prove it went that way.
//   launcher_titled_window MARKER TITLE

#include <QApplication>
#include <QCloseEvent>
#include <QSaveFile>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    explicit Window(QString marker) : marker_(std::move(marker)) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        QSaveFile f(marker_);
        if (f.open(QIODevice::WriteOnly)) {
            f.write("closed\n");
            f.commit();
        }
        e->accept();
    }

private:
    QString marker_;
};

}  // namespace

int main(int argc, char** argv)
{
    // Whatever the test environment prefers, this program exists to be an X11 window.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    Window w(QString::fromLocal8Bit(argv[1]));
    w.setWindowTitle(QString::fromUtf8(argv[2]));
    w.resize(200, 100);
    w.show();
    return app.exec();
}
