#pragma once
// The fixture of the upgrade-step tests: a main database (holding only config01, as a new
// installation's) and a customs reference database of its own, set as the program's two
// connections, with the start-up form that runs the steps. On PostgreSQL the reference database
// is a second schema of the test server.

#include "app/objetos.h"
#include "app/tablas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

namespace dravolt::pruebas {

class PruebaPasos : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gl_db_mic = otra_conexion();
        ASSERT_TRUE(gl_db_mic);
        gl_db_dna = segunda_base(QStringLiteral("dna"));
        gl_cons_dna = std::make_unique<TVtxQuery>(*gl_db_dna);
        cargo_sql_inicial(*gl_db_mic, QStringLiteral("main"));
        t = std::make_unique<Tt>();
        t->cons_act = std::make_unique<TVtxQuery>(*gl_db_mic);
        t->cons_act1 = std::make_unique<TVtxQuery>(*gl_db_mic);
        t->cons_act_exec = std::make_unique<TVtxQuery>(*gl_db_mic);
    }

    void TearDown() override
    {
        libero_objetos();
        PruebaBD::TearDown();
    }

    DBConn& mic() { return *gl_db_mic; }
    DBConn& dna() { return *gl_db_dna; }

    void en_mic(const QString& sentencia) { gl_db_mic->ejecuto(sentencia); }
    void en_dna(const QString& sentencia) { gl_db_dna->ejecuto(sentencia); }

    // Every row as its columns joined by "|"; NULL reads "NULL", numbers with a fraction keep
    // up to two decimals.
    static QStringList filas(DBConn& db, const QString& consulta)
    {
        TVtxQuery q(db);
        q.LeoCompleto = true;
        q.SQL.Add(consulta);
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next()) {
            QStringList columnas;
            for (int i = 0; i < q.FieldCount(); ++i) {
                const Campo c = q.Fields(i);
                if (c.IsNull()) {
                    columnas << QStringLiteral("NULL");
                } else {
                    const QVariant v = c.Value();
                    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                        columnas << QString::number(v.toDouble(), 'f', 2);
                    else
                        columnas << c.AsString();
                }
            }
            r << columnas.join(QLatin1Char('|'));
        }
        return r;
    }
    static QStringList ordenadas(QStringList l)
    {
        l.sort();
        return l;
    }
    static int entero(DBConn& db, const QString& consulta)
    {
        TVtxQuery q(db);
        q.SQL.Add(consulta);
        q.Open();
        return q.Eof() ? 0 : q.Fields(0).AsInteger();
    }
    static bool se_lee(DBConn& db, const QString& consulta)
    {
        return intento(db, [&] {
            TVtxQuery q(db);
            q.SQL.Add(consulta);
            q.Open();
        });
    }
    static bool existe_columna(DBConn& db, const QString& tabla, const QString& columna)
    {
        return se_lee(db, QStringLiteral("select %1 from %2 where 1=0").arg(columna, tabla));
    }

    // The rules of TR600017 with all their columns, in a fixed order.
    QStringList reglas(const QString& condicion = QStringLiteral("1=1"))
    {
        return ordenadas(filas(mic(), QStringLiteral("select empresa, pais, tipo, nro_campo, orden, campo, baja_linea, "
                                                     "valor, def, tabla_referencia, campo_referencia, base_referencia, "
                                                     "tipo_formato, formato from TR600017 where ")
                                          + condicion));
    }

    // Runs step n as the start-up does after step n - 1 was stored.
    void corro(int n)
    {
        t->ult_act = n - 1;
        ASSERT_TRUE(t->ejecutarActualizacion(n, true)) << "no hay paso " << n;
        ASSERT_EQ(nivel(), n);
    }
    // Runs the pending steps in order as the start-up does; an error ends the run there (the
    // start-up reports it and goes on to the main window). The error's text, or empty.
    QString corro_pendientes()
    {
        try {
            t->ult_act = t->doy_ultima_actualizacion();
            for (int n = 16; n <= 80; ++n)
                if (t->ult_act == n - 1)
                    t->ejecutarActualizacion(n, true);
        } catch (const ErrorBase& e) {
            return e.texto();
        }
        return QString();
    }
    int nivel() { return entero(mic(), QStringLiteral("select drav_0 from config01")); }
    void fijo_nivel(int n) { en_mic(QStringLiteral("update config01 set drav_0 = %1 where 1=1").arg(n)); }
};

}  // namespace dravolt::pruebas
