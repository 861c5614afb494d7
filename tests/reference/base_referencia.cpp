#include "base_referencia.h"

#include <QCoreApplication>

namespace dravolt::pruebas {

void PruebaReferencia::SetUp()
{
    PruebaBD::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    if (es_postgres()) {
        static int n = 0;
        m_esquema_dna = QStringLiteral("ref_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        m_dna = otra_conexion();
        ASSERT_TRUE(m_dna);
        m_dna->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_esquema_dna));
        m_dna->ejecuto(QStringLiteral("CREATE SCHEMA %1").arg(m_esquema_dna));
        m_dna->ejecuto(QStringLiteral("SET search_path TO %1").arg(m_esquema_dna));
    } else {
        m_dna = std::make_unique<DBConn>();
        TDBParameters p;
        p.Alias = creo_fuente_sqlite(QStringLiteral("DNA"));
        ASSERT_TRUE(m_dna->Connect(p));
    }
}

void PruebaReferencia::TearDown()
{
    if (m_dna && !m_esquema_dna.isEmpty() && m_dna->IsConnected()) {
        try {
            m_dna->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_esquema_dna));
        } catch (...) {
        }
    }
    m_dna.reset();
    PruebaBD::TearDown();
}

void PruebaReferencia::ejecuto(DBConn& c, std::initializer_list<QString> sentencias)
{
    for (const QString& s : sentencias)
        c.ejecuto(s);
}

QString PruebaReferencia::celda(DBConn& c, const QString& consulta)
{
    TVtxQuery q(c);
    q.SQL.Add(consulta);
    q.Open();
    return q.Eof() ? QStringLiteral("<ninguna>") : q.Fields(0).AsString();
}

int PruebaReferencia::cuento(DBConn& c, const QString& tabla, const QString& condicion)
{
    QString s = QStringLiteral("select count(*) from ") + tabla;
    if (!condicion.isEmpty())
        s += QStringLiteral(" where ") + condicion;
    return celda(c, s).toInt();
}

QStringList PruebaReferencia::columna(DBConn& c, const QString& consulta)
{
    TVtxQuery q(c);
    q.SQL.Add(consulta);
    q.Open();
    QStringList r;
    for (; !q.Eof(); q.Next())
        r << q.Fields(0).AsString();
    return r;
}

QString texto_largo(int n, QChar c)
{
    return QString(n, c);
}

}  // namespace dravolt::pruebas
