#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("Melkrado Record System Client"));
    placeholder.resize(480, 120);
    placeholder.show();
    return app.exec();
}
