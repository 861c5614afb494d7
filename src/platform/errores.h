#pragma once
// The exception that travels inside the program: every failure carries a Spanish text. The
// database's own failures (base/errores.h) are one kind of it.

#include <QByteArray>
#include <QString>

#include <exception>

namespace dravolt {

class ErrorBase : public std::exception {
public:
    explicit ErrorBase(const QString& texto);
    const QString& texto() const { return m_texto; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_texto;
    QByteArray m_utf8;
};

}  // namespace dravolt
