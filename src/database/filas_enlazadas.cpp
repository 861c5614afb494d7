#include "database/filas_enlazadas.h"

#include "database/dbobj.h"
#include "database/dialecto.h"
#include "database/sentencias_preparadas.h"

#include <QSqlQuery>
#include <QStringConverter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace dravolt {

bool FilasEnlazadas::se_usan(const TVtxQuery& q)
{
    return dialecto(q.Database()).filas_en_manejador();
}

FilasEnlazadas::FilasEnlazadas(TVtxQuery& q, const QString& cabeza, int columnas)
    : m_q(q),
      m_sentencia(cabeza + QStringLiteral(" (") + QStringList(columnas, QStringLiteral("?")).join(QLatin1Char(','))
                  + QLatin1Char(')'))
{
    q.Close();
    // The rows of a save are many and alike: the statement is prepared once on SQLite's own
    // handle and each row's values are bound straight to it, as Qt's driver binds them. It is the
    // statement the connection keeps for these rows, prepared once per connection, stepped here
    // and left reset with no values bound for the next writer; without it ejecuto_preparada runs
    // the rows and reports a failure in the usual way.
    DBConn& db = q.Database();
    db.verifico_conexion();
    std::shared_ptr<QSqlQuery> guardada;
    if (sqlite3_stmt* st = sentencia_sqlite_guardada(db, m_sentencia, columnas, guardada)) {
        m_guardada = std::move(guardada);
        m_directa = st;
        m_sqlite = sqlite3_db_handle(st);
    }
}

FilasEnlazadas::~FilasEnlazadas()
{
    if (m_directa) {
        sqlite3_reset(m_directa);
        sqlite3_clear_bindings(m_directa);
    }
}

void FilasEnlazadas::inserto(const QVariantList& valores) const
{
    escribo(valores);
    m_q.anoto_escritura(m_sentencia, valores, !m_estampada);
    m_estampada = true;
}

void FilasEnlazadas::escribo(const QVariantList& valores) const
{
    if (!m_directa || valores.size() != sqlite3_bind_parameter_count(m_directa)) {
        ejecuto_preparada(m_q.Database(), m_sentencia, valores);
        return;
    }
    // The values bound as Qt's SQLite driver binds them, the texts as UTF-8; any other kind goes
    // through the driver itself.
    if (!enlazo_valores_sqlite(m_directa, valores, [this](int i, const QString& t) { return enlazo_texto(i, t); })) {
        ejecuto_preparada(m_q.Database(), m_sentencia, valores);
        return;
    }
    const int r = sqlite3_step(m_directa);
    if (r == SQLITE_DONE || r == SQLITE_ROW) {
        sqlite3_reset(m_directa);
        return;
    }
    // The same error the driver's own statement gives.
    ErrorBD error = error_sqlite(m_sqlite, m_sentencia);
    sqlite3_reset(m_directa);
    throw error;
}

int FilasEnlazadas::enlazo_texto(int i, const QString& t) const
{
    // As UTF-8, the database's own encoding, converted into a buffer kept per column, when the
    // text is valid UTF-16 (which SQLite would turn into the same bytes); otherwise as UTF-16,
    // for SQLite to convert as it does.
    if (m_utf8.size() <= static_cast<size_t>(i))
        m_utf8.resize(i + 1);
    QByteArray& b = m_utf8[i];
    // Most of a save's texts (its decimals, codes and operations) are ASCII, whose UTF-8 is each
    // unit as one byte: copied straight, without the encoder's set-up.
    const qsizetype n = t.size();
    if (n <= 64) {
        const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
        char16_t todas = 0;
        for (qsizetype k = 0; k < n; ++k)
            todas |= d[k];
        if (todas < 0x80) {
            if (b.size() < std::max<qsizetype>(n, 32))   // never a null buffer: '' stays a text
                b.resize(std::max<qsizetype>(n, 32));
            char* a = b.data();
            for (qsizetype k = 0; k < n; ++k)
                a[k] = static_cast<char>(d[k]);
            return sqlite3_bind_text(m_directa, i + 1, a, static_cast<int>(n), SQLITE_STATIC);
        }
    }
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype espacio = utf8.requiredSpace(t.size());
    if (b.size() < espacio)
        b.resize(espacio);
    const char* fin = utf8.appendToBuffer(b.data(), t);
    if (utf8.hasError())
        return sqlite3_bind_text16(m_directa, i + 1, t.utf16(), static_cast<int>(t.size() * sizeof(QChar)),
                                   SQLITE_STATIC);
    return sqlite3_bind_text(m_directa, i + 1, b.constData(), static_cast<int>(fin - b.constData()), SQLITE_STATIC);
}

std::optional<long long> FilasEnlazadas::millonesimas_exactas(double v)
{
    // Below 2^31 two doubles are less than 2.4e-7 apart. When v is the double nearest to k
    // millionths (the quotient of two exact doubles is the nearest one), it lies within half
    // that, 1.2e-7, of k millionths: rounded to six decimals it is k millionths, never a tie.
    if (std::fabs(v) < 2147483648.0) {
        const long long k = std::llround(v * 1e6);
        if (static_cast<double>(k) / 1e6 == v)
            return k;
    }
    return std::nullopt;
}

double FilasEnlazadas::guardado(const TVtxQuery& q, double v)
{
    return millonesimas_exactas(v) ? v : q.FloatToStr(v).toDouble();
}

QVariant FilasEnlazadas::numero_ligado(const TVtxQuery& q, double v)
{
    return numero_ligado(q, v, dialecto(q.Database()).decimales_ligados_como_texto());
}

QVariant FilasEnlazadas::numero_ligado(const TVtxQuery& q, double v, bool como_texto)
{
    const std::optional<long long> exactas = millonesimas_exactas(v);
    // A whole number's literal ("12.000000") is read by every engine as that number exactly, the
    // double it already is (negative zero read as zero); only a fraction's reading is the
    // engine's own, which on SQLite may differ from the nearest double in its last bit.
    if (exactas && (!como_texto || *exactas % 1000000 == 0))
        return QVariant(v + 0.0);
    if (como_texto)
        return decimal(q, v);
    bool ok = false;
    const double d = decimal(q, v).toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw ErrorBase(QString());
    return QVariant(d);
}

QString FilasEnlazadas::decimal(const TVtxQuery& q, double v)
{
    if (const std::optional<long long> exactas = millonesimas_exactas(v)) {
        const long long k = *exactas;
        char16_t b[32];
        int i = 32;
        unsigned long long a = k < 0 ? 0ull - static_cast<unsigned long long>(k) : static_cast<unsigned long long>(k);
        for (int d = 0; d < 6; ++d, a /= 10)
            b[--i] = static_cast<char16_t>(u'0' + a % 10);
        b[--i] = u'.';
        do {
            b[--i] = static_cast<char16_t>(u'0' + a % 10);
            a /= 10;
        } while (a > 0);
        if (k < 0)
            b[--i] = u'-';
        return QString(reinterpret_cast<const QChar*>(b + i), 32 - i);
    }
    return q.FloatToStr(v);
}

QVariant FilasEnlazadas::texto(const QString& t)
{
    // One pass over the text for what the checks below look for: a NUL, or a unit of a
    // surrogate pair (texto_para_sql mends lone ones); four units at a time, a lane being zero
    // found by the borrow it leaves.
    constexpr quint64 kUnos = 0x0001000100010001ull;
    constexpr quint64 kAltos = 0x8000800080008000ull;
    auto hay_cero = [](quint64 x) { return (x - kUnos) & ~x & kAltos; };
    const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
    const qsizetype n = t.size();
    quint64 revisar = 0;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 w;
        std::memcpy(&w, d + i, sizeof w);
        revisar |= hay_cero(w) | hay_cero((w & 0xF800F800F800F800ull) ^ 0xD800D800D800D800ull);
    }
    for (; i < n; ++i)
        revisar |= (d[i] == 0) | ((d[i] & 0xF800) == 0xD800);
    if (revisar && t.contains(QChar(0)))
        throw ErrorBase(QString());
    // A null text would be bound as NULL, where its literal '' stores an empty text.
    if (t.isEmpty())
        return QVariant(QStringLiteral(""));
    return QVariant(revisar ? texto_para_sql(t) : t);
}

}  // namespace dravolt
