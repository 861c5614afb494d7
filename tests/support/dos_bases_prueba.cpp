#include "support/dos_bases_prueba.h"

#include <QCoreApplication>

namespace dravolt::pruebas {

void PruebaDosBases::SetUp()
{
    PruebaBD::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    if (es_postgres()) {
        static int n = 0;
        m_esquema_dna = QStringLiteral("%1_%2_%3").arg(m_prefijo).arg(QCoreApplication::applicationPid()).arg(++n);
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

void PruebaDosBases::TearDown()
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

}  // namespace dravolt::pruebas
