#pragma once
// Fixture of the CRT tests: a main database as the program leaves it after start-up (the CRT
// tables made by the CRT object, the columns and tables the numbered schema upgrades add, and
// the manifest and company tables the CRT reads, made here with plain statements), the CRT
// object under test, and small helpers to write allocations and read rows back.

#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "crt/te_crt.h"
#include "crt/te_mic_crt_imagenes.h"
#include "support/bases_prueba.h"
#include "support/columna_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/qt_gtest.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace dravolt::pruebas {

class PruebaCrt : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        obj = std::make_unique<crt>(db());
        tablas_de_actualizaciones(db());
        tablas_de_manifiestos(db());
    }

    void TearDown() override
    {
        obj.reset();
        gl_crt.reset();
        gl_afectaciones_crt.reset();
        gl_mics_lista.reset();
        PruebaBD::TearDown();
    }

    // What the numbered schema upgrades add for the CRT: the three date columns of the header,
    // the line images and the long descriptions with their unique index.
    static void tablas_de_actualizaciones(DBConn& c)
    {
        for (const char* s : {
                 "alter table TR600004 add fechacarga varchar(8)",
                 "alter table TR600004 add fechaemision varchar(8)",
                 "alter table TR600004 add fecha_creado varchar(8)",
                 "create table TR600126 (linea integer, orden integer, imagen integer, secuencial integer, "
                 "estado integer, operacion varchar(1), codcrt integer, numerado integer)",
                 "create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))",
                 "create unique index TR600127_PX on TR600127 (cod_crt, linea, orden)",
             })
            c.ejecuto(QString::fromLatin1(s));
    }

    // The manifest tables the CRT reads (the manifest object makes them in the program) and the
    // companies table.
    static void tablas_de_manifiestos(DBConn& c)
    {
        for (const char* s : {
                 "create table TR600007 (codigo integer, numero varchar(50), empresa integer, numerado integer, "
                 "modificado integer, numero_dna varchar(50))",
                 "create table TR600008 (codigo integer, orden integer, cod_crt integer, numero_dna integer, "
                 "operacion varchar(1), imagen integer, sec_imagen integer, imagen_num integer, "
                 "sec_imagen_num integer)",
                 "create table TR600009 (codigo integer, orden integer, cod_crt integer, linea integer, "
                 "numerado integer, operacion varchar(1), valor DOUBLE PRECISION, bultos DOUBLE PRECISION, "
                 "monto_flete DOUBLE PRECISION, monto_seguro DOUBLE PRECISION, pesobruto DOUBLE PRECISION, "
                 "tipobulto varchar(5))",
                 "create table TR600128 (mic integer, crt integer, orden integer, imagen integer, "
                 "secuencial integer, operacion varchar(1))",
                 "CREATE UNIQUE INDEX TR600128PX on TR600128 (mic,crt,orden)",
                 "create table TR600110 (codigo integer, nombre varchar(100))",
             })
            c.ejecuto(QString::fromLatin1(s));
    }

    void ejecuto(const QString& s) { db().ejecuto(s); }

    // The first column of every row of a query, as text.
    QStringList columna(const QString& consulta) { return columna_sql(db(), consulta); }
    QString texto(const QString& consulta) { return columna(consulta).value(0); }
    int entero(const QString& consulta) { return texto(consulta).toInt(); }
    int cuento(const QString& tabla, const QString& donde = QString())
    {
        return entero(QStringLiteral("select count(*) from ") + tabla
                      + (donde.isEmpty() ? QString() : QStringLiteral(" where ") + donde));
    }

    // Every stored row of one CRT, each column as text, in a fixed order: what a failed save must
    // leave exactly as it was.
    QStringList filas_guardadas(int cod)
    {
        QStringList r;
        const QString k = QString::number(cod);
        const QString consultas[] = {
            QStringLiteral("select * from TR600004 where codigo=%1"),
            QStringLiteral("select * from TR600003 where numero=%1 order by linea"),
            QStringLiteral("select * from TR600127 where cod_crt=%1 order by linea, orden"),
            QStringLiteral("select * from TR600126 where codcrt=%1 order by linea, orden"),
        };
        for (const QString& c : consultas)
            r << filas_sql(db(), c.arg(k));
        return r;
    }

    // A manifest `mic` that carries the CRT and allocates `bultos` packages of its line.
    void afecto(int mic, int cod_crt, int linea, double bultos, double valor = 0, double peso = 0)
    {
        if (cuento(QStringLiteral("TR600008"), QStringLiteral("codigo=%1 and cod_crt=%2").arg(mic).arg(cod_crt)) == 0)
            ejecuto(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt) values (%1, 0, %2)").arg(mic).arg(cod_crt));
        TVtxQuery q(db());
        ejecuto(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, valor, pesobruto) "
                               "values (%1, 0, %2, %3, %4, %5, %6)")
                    .arg(mic)
                    .arg(cod_crt)
                    .arg(linea)
                    .arg(q.FloatToStr(bultos), q.FloatToStr(valor), q.FloatToStr(peso)));
    }

    // A CRT with one line per quantity of packages (lines 1, 2, ...), saved; its key.
    int guardo_crt(const QString& numero, int empresa, std::initializer_list<double> bultos)
    {
        crt c(db());
        c.inicializo();
        c.Numero = numero;
        c.empresa = empresa;
        int linea = 0;
        for (double b : bultos) {
            crt_lin& l = c.add();
            l.linea = ++linea;
            l.bultos = b;
            l.tipobulto = QStringLiteral("CJ");
            l.setDescripcion(QStringLiteral("MERCADERIA %1").arg(linea));
        }
        EXPECT_TRUE(c.salvo()) << numero.toStdString();
        return c.Codigo;
    }

    std::unique_ptr<crt> obj;
};

}  // namespace dravolt::pruebas
