// A manifest imported from a file comes with its printed values, and so does each CRT the file
// created: the preview of an imported manifest shows it before any editor has saved it.

#include "app/contextos.h"
#include "app/objetos.h"
#include "database/transaccion.h"
#include "crt/te_crt.h"
#include "mic/importacion_mic.h"
#include "mic/te_mic.h"
#include "printing/base_armado.h"
#include "reference/te_ciudades.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A file of one new CRT of one line, carried whole by the manifest.
const char* const kViaje = "<MANIFIESTO><NUMERO>IMP-1</NUMERO><EMPRESA>EXT1</EMPRESA><TIPO>EGRESO</TIPO>"
    "<FCHEMISION>02/03/2024</FCHEMISION><PAISORIGEN>URUGUAY</PAISORIGEN><PAISDESTINO>ARGENTINA</PAISDESTINO>"
    "<MAT_TRACTOR>SAA1234</MAT_TRACTOR><MAT_SEMI>SAB9999</MAT_SEMI><CHOFER>JUAN PEREZ</CHOFER>"
    "<RUTA>BR-158 / BR-290 / BR-116</RUTA>"
    "<CRTS><CRT><NUMCRT>UY-IMP</NUMCRT><EMPRESA>EXT1</EMPRESA><PAISEMBARQUE>URUGUAY</PAISEMBARQUE>"
    "<REMITENTE>REMITENTE SA</REMITENTE><DESTINATARIO>REMITENTE SA</DESTINATARIO><PAISDESTINO>ARGENTINA</PAISDESTINO>"
    "<CIUDADDESTINO>BUENOS AIRES</CIUDADDESTINO><FLETE>10</FLETE><PRORRATEOFLETE>1</PRORRATEOFLETE>"
    "<PRORRATEOSEGURO>1</PRORRATEOSEGURO><LINEAS><L><DESCRIPCION>VINO</DESCRIPCION><TIPOBULTO>BX</TIPOBULTO>"
    "<BULTOS>5</BULTOS><BRUTO>50</BRUTO><VALOR>500</VALOR><VOLUMEN>1</VOLUMEN><MONEDA>DOLARES AMERICANOS</MONEDA>"
    "</L></LINEAS></CRT></CRTS>"
    "<ASOCIACIONES><A><EMPRESA>EXT1</EMPRESA><CRT>UY-IMP</CRT><LINEA>1</LINEA><BULTOS>5</BULTOS><VALOR>500</VALOR>"
    "<BRUTO>50</BRUTO><FLETE>10</FLETE><SEGURO>1</SEGURO><MONEDA>DOLARES AMERICANOS</MONEDA>"
    "<TIPOBULTO>BX</TIPOBULTO></A></ASOCIACIONES></MANIFIESTO>";

class ImportacionConImpresion : public BaseArmado {
protected:
    ImportacionConImpresion() : BaseArmado(true) {}

    // The city the files' CRTs go to.
    static void agrego_ciudad_de_destino()
    {
        gl_ciudades->inicializo();
        gl_ciudades->Nombre = QStringLiteral("BUENOS AIRES");
        gl_ciudades->Pais = 32;
        gl_ciudades->SalvoCiudad();
    }

    // The stored printed values of these documents, every row.
    QStringList valores_guardados(DBConn& db, const QString& claves)
    {
        return filas(db, QStringLiteral("select codigo, tipo, orden, campo, orden_texto, texto from TR600023 "
                                        "where codigo in (%1) order by codigo, tipo, orden, campo, orden_texto")
                             .arg(claves));
    }

    // Every line a stored field shows.
    QString lineas_de(int codigo, int tipo, int orden, const QString& campo)
    {
        gl_datos->cargo(tipo, codigo, orden);
        const Tdato* d = gl_datos->get_campo(campo);
        return d ? d->datos.join(QLatin1Char('\n')) : QString();
    }

    // kViaje as the file viaje.xml of `carpeta`.
    static bool escribo_viaje(const QTemporaryDir& carpeta)
    {
        QFile f(QDir(carpeta.path()).filePath(QStringLiteral("viaje.xml")));
        return f.open(QIODevice::WriteOnly) && f.write(kViaje) == qint64(qstrlen(kViaje));
    }
};

TEST_P(ImportacionConImpresion, ElManifiestoYSusCrtsNuevosTraenSusValoresImpresos)
{
    agrego_ciudad_de_destino();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    ASSERT_TRUE(escribo_viaje(carpeta));

    ImportacionMic imp(contexto_importacion_mic());
    ASSERT_TRUE(imp.listo_archivos(carpeta.path()));
    ASSERT_EQ(imp.archivos.Count(), 1);
    ASSERT_TRUE(imp.importo_archivo(carpeta.path(), *imp.archivos.get_archivo(0)))
        << imp.archivos.get_archivo(0)->errores.join(QLatin1Char('\n')).toStdString();
    const int cod_mic = filas(mic(), QStringLiteral("select codigo from TR600007 where numero = 'IMP-1'")).value(0).toInt();
    const int cod_crt = filas(mic(), QStringLiteral("select codigo from TR600004 where numero = 'UY-IMP'")).value(0).toInt();
    ASSERT_GT(cod_mic, 0);
    ASSERT_GT(cod_crt, 0);

    EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("IMP-1 "));
    EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO5-0")), QStringLiteral("1/1"));
    EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO8-0")), QStringLiteral("JUAN PEREZ \r\n1234567-8 "));
    EXPECT_EQ(valor(cod_mic, 1, 0, QStringLiteral("CAMPO33-0")), QStringLiteral("UY-IMP "));
    EXPECT_EQ(valor(cod_crt, 2, 0, QStringLiteral("CAMPO2-0")), QStringLiteral("UY-IMP "));
    EXPECT_EQ(valor(cod_crt, 2, 0, QStringLiteral("CAMPO13-0")), QStringLiteral("REMITENTE SA "));
}

// The print values of a file's documents are written together at the end of its assembly: when
// that write fails, the file is not imported and nothing of it stays (no manifest, no CRT, no
// value), and the clerk reads why.
TEST_P(ImportacionConImpresion, SiLosValoresImpresosNoSeEscribenNoQuedaNadaDelArchivo)
{
    agrego_ciudad_de_destino();
    if (es_postgres())
        mic().ejecuto(QStringLiteral("alter table TR600023 add constraint sin_valores check (codigo < 0) not valid"));
    else
        mic().ejecuto(QStringLiteral("create trigger sin_valores before insert on TR600023 "
                                     "begin select raise(abort, 'sin valores'); end"));
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    ASSERT_TRUE(escribo_viaje(carpeta));
    const auto cuantas = [&](const char* consulta) { return filas(mic(), QLatin1String(consulta)).value(0).toInt(); };
    const int crts = cuantas("select count(*) from TR600004");
    const int lineas = cuantas("select count(*) from TR600003");
    const int valores = cuantas("select count(*) from TR600023");

    ImportacionMic imp(contexto_importacion_mic());
    ASSERT_TRUE(imp.listo_archivos(carpeta.path()));
    EXPECT_FALSE(imp.importo_archivo(carpeta.path(), *imp.archivos.get_archivo(0)));
    const QStringList errores = imp.archivos.get_archivo(0)->errores;
    EXPECT_TRUE(std::any_of(errores.begin(), errores.end(), [](const QString& e) {
        return e.startsWith(QStringLiteral("No se pudo armar la impresion del manifiesto: "));
    })) << errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cuantas("select count(*) from TR600007 where numero = 'IMP-1'"), 0);
    EXPECT_EQ(cuantas("select count(*) from TR600004"), crts);
    EXPECT_EQ(cuantas("select count(*) from TR600003"), lineas);
    EXPECT_EQ(cuantas("select count(*) from TR600023"), valores);
    EXPECT_TRUE(QFile::exists(QDir(carpeta.path()).filePath(QStringLiteral("viaje.xml"))));
}

// The rules an import reads are kept for one file's documents only: a rule changed after a file
// was imported is the one the next file's values follow.
TEST_P(ImportacionConImpresion, CadaArchivoLeeLasReglasVigentes)
{
    agrego_ciudad_de_destino();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const auto escribo = [&](const char* numero, const char* crt) {
        QFile f(QDir(carpeta.path()).filePath(QStringLiteral("%1.xml").arg(QLatin1String(numero))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<MANIFIESTO><NUMERO>") + numero + "</NUMERO><EMPRESA>EXT1</EMPRESA><TIPO>EGRESO</TIPO>"
                "<PAISDESTINO>ARGENTINA</PAISDESTINO><MAT_TRACTOR>SAA1234</MAT_TRACTOR><CHOFER>JUAN PEREZ</CHOFER>"
                "<CRTS><CRT><NUMCRT>" + crt + "</NUMCRT><EMPRESA>EXT1</EMPRESA><PAISEMBARQUE>URUGUAY</PAISEMBARQUE>"
                "<REMITENTE>REMITENTE SA</REMITENTE><DESTINATARIO>REMITENTE SA</DESTINATARIO><PAISDESTINO>ARGENTINA"
                "</PAISDESTINO><CIUDADDESTINO>BUENOS AIRES</CIUDADDESTINO><FLETE>10</FLETE><PRORRATEOFLETE>1"
                "</PRORRATEOFLETE><PRORRATEOSEGURO>1</PRORRATEOSEGURO><LINEAS><L><DESCRIPCION>VINO</DESCRIPCION>"
                "<TIPOBULTO>BX</TIPOBULTO><BULTOS>5</BULTOS><BRUTO>50</BRUTO><VALOR>500</VALOR><VOLUMEN>1</VOLUMEN>"
                "<MONEDA>DOLARES AMERICANOS</MONEDA></L></LINEAS></CRT></CRTS><ASOCIACIONES><A><EMPRESA>EXT1</EMPRESA>"
                "<CRT>" + crt + "</CRT><LINEA>1</LINEA><BULTOS>5</BULTOS><VALOR>500</VALOR><BRUTO>50</BRUTO><FLETE>10"
                "</FLETE><SEGURO>1</SEGURO><MONEDA>DOLARES AMERICANOS</MONEDA><TIPOBULTO>BX</TIPOBULTO></A>"
                "</ASOCIACIONES></MANIFIESTO>");
    };
    const auto clave = [&](const char* tabla, const char* numero) {
        return filas(mic(), QStringLiteral("select codigo from %1 where numero = '%2'").arg(QLatin1String(tabla),
                                                                                          QLatin1String(numero)))
            .value(0)
            .toInt();
    };
    ImportacionMic imp(contexto_importacion_mic());
    escribo("IMP-1", "UY-1");
    ASSERT_TRUE(imp.listo_archivos(carpeta.path()));
    ASSERT_EQ(imp.importo_todos(carpeta.path()), 1) << imp.archivos.get_archivo(0)->errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(clave("TR600004", "UY-1"), 2, 0, QStringLiteral("CAMPO2-0")), QStringLiteral("UY-1 "));
    EXPECT_EQ(valor(clave("TR600007", "IMP-1"), 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("IMP-1 "));

    // The CRT's number box and the manifest's number box now print the sender.
    dna().ejecuto(QStringLiteral("update TR600017 set campo = 'REM_NOMBRE' where tipo = 2 and nro_campo = '2'"));
    dna().ejecuto(QStringLiteral("update TR600017 set campo = 'CHO_NOM' where tipo = 1 and nro_campo = '4'"));
    escribo("IMP-2", "UY-2");
    ASSERT_TRUE(imp.listo_archivos(carpeta.path()));
    ASSERT_EQ(imp.importo_todos(carpeta.path()), 1) << imp.archivos.get_archivo(0)->errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(clave("TR600004", "UY-2"), 2, 0, QStringLiteral("CAMPO2-0")), QStringLiteral("REMITENTE SA "));
    EXPECT_EQ(valor(clave("TR600007", "IMP-2"), 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("JUAN PEREZ "));
}

// A file of several new CRTs: what each CRT's papers print is its own (its number, its lines'
// long descriptions), the same as when each CRT is assembled again alone.
TEST_P(ImportacionConImpresion, CadaCrtNuevoDelArchivoImprimeLoSuyo)
{
    agrego_ciudad_de_destino();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const char* const numeros[] = {"UY-A", "UY-B", "UY-C"};
    QByteArray crts;
    QByteArray asociaciones;
    for (const char* numero : numeros) {
        crts += QByteArray("<CRT><NUMCRT>") + numero + "</NUMCRT><EMPRESA>EXT1</EMPRESA><PAISEMBARQUE>URUGUAY"
                "</PAISEMBARQUE><REMITENTE>REMITENTE SA</REMITENTE><DESTINATARIO>REMITENTE SA</DESTINATARIO>"
                "<PAISDESTINO>ARGENTINA</PAISDESTINO><CIUDADDESTINO>BUENOS AIRES</CIUDADDESTINO><FLETE>10</FLETE>"
                "<PRORRATEOFLETE>1</PRORRATEOFLETE><PRORRATEOSEGURO>1</PRORRATEOSEGURO><LINEAS>"
                "<L><DESCRIPCION>PRIMERA DE " + numero + "</DESCRIPCION><TIPOBULTO>BX</TIPOBULTO><BULTOS>5</BULTOS>"
                "<BRUTO>50</BRUTO><VALOR>500</VALOR><VOLUMEN>1</VOLUMEN><MONEDA>DOLARES AMERICANOS</MONEDA></L>"
                "<L><DESCRIPCION>SEGUNDA DE " + numero + "</DESCRIPCION><TIPOBULTO>BX</TIPOBULTO><BULTOS>2</BULTOS>"
                "<BRUTO>20</BRUTO><VALOR>200</VALOR><VOLUMEN>1</VOLUMEN><MONEDA>DOLARES AMERICANOS</MONEDA></L>"
                "</LINEAS></CRT>";
        asociaciones += QByteArray("<A><EMPRESA>EXT1</EMPRESA><CRT>") + numero + "</CRT><LINEA>1</LINEA><BULTOS>5"
                        "</BULTOS><VALOR>500</VALOR><BRUTO>50</BRUTO><FLETE>10</FLETE><SEGURO>1</SEGURO><MONEDA>DOLARES "
                        "AMERICANOS</MONEDA><TIPOBULTO>BX</TIPOBULTO></A>";
    }
    {
        QFile f(QDir(carpeta.path()).filePath(QStringLiteral("varios.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<MANIFIESTO><NUMERO>IMP-3</NUMERO><EMPRESA>EXT1</EMPRESA><TIPO>EGRESO</TIPO><PAISDESTINO>ARGENTINA"
                "</PAISDESTINO><MAT_TRACTOR>SAA1234</MAT_TRACTOR><CHOFER>JUAN PEREZ</CHOFER><CRTS>" + crts
                + "</CRTS><ASOCIACIONES>" + asociaciones + "</ASOCIACIONES></MANIFIESTO>");
    }
    ImportacionMic imp(contexto_importacion_mic());
    ASSERT_TRUE(imp.listo_archivos(carpeta.path()));
    ASSERT_TRUE(imp.importo_archivo(carpeta.path(), *imp.archivos.get_archivo(0)))
        << imp.archivos.get_archivo(0)->errores.join(QLatin1Char('\n')).toStdString();

    QStringList claves;
    for (const char* numero : numeros) {
        const int cod = filas(mic(), QStringLiteral("select codigo from TR600004 where numero = '%1'").arg(QLatin1String(numero)))
                            .value(0)
                            .toInt();
        ASSERT_GT(cod, 0) << numero;
        claves << QString::number(cod);
        EXPECT_EQ(valor(cod, 2, 0, QStringLiteral("CAMPO2-0")), QLatin1String(numero) + QLatin1Char(' ')) << numero;
        // Its own lines' long descriptions, and no other CRT's.
        const QString suyos = lineas_de(cod, 2, 0, QStringLiteral("CAMPO11-0"));
        for (const char* otro : numeros) {
            const bool propio = qstrcmp(otro, numero) == 0;
            EXPECT_EQ(suyos.contains(QStringLiteral("PRIMERA DE ") + QLatin1String(otro)), propio) << numero << " " << otro;
            EXPECT_EQ(suyos.contains(QStringLiteral("SEGUNDA DE ") + QLatin1String(otro)), propio) << numero << " " << otro;
        }
    }
    const QStringList importados = valores_guardados(mic(), claves.join(QLatin1Char(',')));
    ASSERT_FALSE(importados.isEmpty());
    for (const QString& cod : std::as_const(claves))
        gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, cod.toInt(), true);
    EXPECT_EQ(valores_guardados(mic(), claves.join(QLatin1Char(','))), importados);
}

// The CRTs an assembly is told of are read together; a manifest with stored values that carries
// one of them is assembled again with it, as when each CRT is assembled alone.
TEST_P(ImportacionConImpresion, LosCrtsDeUnArmadoRearmanLosManifiestosQueLosLlevan)
{
    crt_con_lineas(1, QStringLiteral("C-1"), {{5, 840}, {2, 840}});
    crt_con_lineas(2, QStringLiteral("C-2"), {{3, 840}});
    crt_con_lineas(3, QStringLiteral("C-3"), {{4, 840}});
    manifiesto(10, {1, 2});
    manifiesto(11, {3});
    armo_mic(10);   // manifest 11 has no stored values: it is not assembled again
    ASSERT_FALSE(valores_guardados(mic(), QStringLiteral("10")).isEmpty());
    en_mic(QStringLiteral("update TR600004 set numero = 'C-2 NUEVO' where codigo = 2"));
    en_mic(QStringLiteral("update TR600127 set texto = 'OTRA MERCADERIA' where cod_crt = 2"));

    const auto armo_crts = [&] {
        for (int cod : {1, 2, 3})
            gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, cod, true);
    };
    {
        Transaccion tx(mic());
        impresion_mic().en_un_armado({1, 2, 3}, armo_crts);
        tx.commit();
    }
    const QStringList juntos = valores_guardados(mic(), QStringLiteral("1,2,3,10,11"));
    // The manifest's continuation sheet shows CRT 2 as it is now; manifest 11 stays without values.
    EXPECT_EQ(valor(10, 3, 1, QStringLiteral("CAMPO33-0")), QStringLiteral("C-2 NUEVO "));
    EXPECT_TRUE(lineas_de(10, 3, 1, QStringLiteral("CAMPO38-0")).contains(QStringLiteral("OTRA MERCADERIA")));
    EXPECT_TRUE(lineas_de(2, 2, 0, QStringLiteral("CAMPO11-0")).contains(QStringLiteral("OTRA MERCADERIA")));
    EXPECT_TRUE(lineas_de(1, 2, 0, QStringLiteral("CAMPO11-0")).contains(QStringLiteral("DESCRIPCION LARGA 2")));
    EXPECT_TRUE(valores_guardados(mic(), QStringLiteral("11")).isEmpty());

    armo_crts();
    EXPECT_EQ(valores_guardados(mic(), QStringLiteral("1,2,3,10,11")), juntos);
}

// The print query's rows of the CRTs an assembly is told of, read together: each CRT prints its
// own rows, as when it is assembled alone. Two CRTs of the same lines keep each its own number,
// a CRT without lines (its query gives no row) prints its boxes empty as alone, and the CRT
// whose key fills the read's list of keys up to its size gets its lines once.
TEST_P(ImportacionConImpresion, LosCrtsLeidosJuntosImprimenCadaUnoLoSuyo)
{
    crt_con_lineas(1, QStringLiteral("C-1"), {{5, 840}, {2, 840}});
    crt_con_lineas(2, QStringLiteral("C-2"), {{5, 840}, {2, 840}});
    crt_con_lineas(3, QStringLiteral("C-3"), {});
    const QList<int> crts{3, 1, 2};
    const auto armo_crts = [&] {
        for (int cod : crts)
            gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, cod, true);
    };
    {
        Transaccion tx(mic());
        impresion_mic().en_un_armado(crts, armo_crts);
        tx.commit();
    }
    const QStringList juntos = valores_guardados(mic(), QStringLiteral("1,2,3"));
    EXPECT_EQ(valor(1, 2, 0, QStringLiteral("CAMPO2-0")), QStringLiteral("C-1 "));
    EXPECT_EQ(valor(2, 2, 0, QStringLiteral("CAMPO2-0")), QStringLiteral("C-2 "));
    for (int cod : {1, 2}) {
        const QString lineas = lineas_de(cod, 2, 0, QStringLiteral("CAMPO11-0"));
        EXPECT_EQ(lineas.count(QStringLiteral("DESCRIPCION LARGA 1")), 1) << cod << ": " << lineas.toStdString();
        EXPECT_EQ(lineas.count(QStringLiteral("DESCRIPCION LARGA 2")), 1) << cod << ": " << lineas.toStdString();
    }

    armo_crts();
    EXPECT_EQ(valores_guardados(mic(), QStringLiteral("1,2,3")), juntos);
}

INSTANCIO_MOTORES(ImportacionConImpresion);

}  // namespace
