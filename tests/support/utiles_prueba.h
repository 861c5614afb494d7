#pragma once
// Small helpers shared by tests: an environment variable moved for one block, and the log
// lines written while an object lives.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace dravolt::pruebas {

// Moves an environment variable for the life of the object.
class VariableMovida {
public:
    VariableMovida(const char* nombre, const QString& valor) : m_nombre(nombre), m_antes(qgetenv(nombre))
    {
        qputenv(nombre, valor.toLocal8Bit());
    }
    ~VariableMovida() { qputenv(m_nombre, m_antes); }

private:
    const char* m_nombre;
    QByteArray m_antes;
};

// Collects what is logged while it lives.
class LogCapturado {
public:
    LogCapturado()
    {
        lineas().clear();
        m_previo = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            lineas() << m;
        });
    }
    ~LogCapturado() { qInstallMessageHandler(m_previo); }
    static QStringList& lineas()
    {
        static QStringList l;
        return l;
    }
    QString todo() const { return lineas().join(QLatin1Char('\n')); }

private:
    QtMessageHandler m_previo;
};

}  // namespace dravolt::pruebas
