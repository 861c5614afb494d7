// The PDF export of a manifest carrying 20 CRTs (cover and continuation sheets, from the reference
// templates and the stored values) against rendering the same pages to PDF from definitions and
// values already in memory (target at most 2x). Runs offscreen on SQLite databases made as a
// new installation's; prints times and the ratio.
#include "crt_bench.h"

#include "app/contextos.h"
#include "base/mensajes.h"
#include "database/te_config.h"
#include "printing/datos_impresion.h"
#include "printing/motor/exportacion_pdf.h"
#include "printing/motor/motor.h"
#include "printing/motor/salidas.h"
#include "printing/te_datos.h"
#include "printing/te_impresion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace dravolt;
using namespace dravolt::bench;

namespace {

// Every question answered OK, nothing shown.
class SiATodo : public ManejadorMensajes {
public:
    // Always true and with no window, so a question raised during an export cannot hold up an
    // offscreen run.
    bool muestro(const Mensaje&) override { return true; }
};

// A manifest of `n` CRTs of two lines each, all allocated whole.
void manifiesto_de(DBConn& M, int cod, int n)
{
    for (int i = 0; i < n; ++i) {
        // CRT keys run from 100 to 100 + n - 1, so 100 to 119 for 20 CRTs. The allocation loop
        // further down works out the same keys again; the two must change together.
        const int c = 100 + i;
        // One arg(c) fills both places of %1, so key 100 gets the number UY-100.
        M.ejecuto(QStringLiteral("insert into TR600004 (codigo, numero, empresa, remitente, consignatario, destinatario, "
                                 "paisdestino, fechaemision) values (%1, 'UY-%1', 1, 1, 2, 2, 32, '20240301')")
                      .arg(c));
        // Each CRT comes to 6 packages, weight 60 and value 600 over its two lines; 20 CRTs give
        // 40 lines, 120 packages, weight 1200 and value 12000.
        for (int l = 1; l <= 2; ++l)
            M.ejecuto(QStringLiteral("insert into TR600003 (numero, linea, bultos, tipobulto, descripcion, pesobruto, valor, "
                                     "moneda) values (%1, %2, 3, 'BX', 'MERCADERIA %2', 30, 300, 840)")
                          .arg(c)
                          .arg(l));
    }
    // These rows all have key 1, which is what the manifest below gives for its camion, semi and
    // chofer, and what the truck gives for its propietario.
    for (const char* s : {
             "insert into TR600010 (codigo, nro_doc_ext, nro_permiso, nro_seguro, vencimiento_seguro) values (1, 'EXT1', 'P1', 'S1', '20301231')",
             "insert into TR600028 (codigo, nombre, nro_doc) values (1, 'CHOFER', '1234567-8')",
             "insert into TR600006 (codigo, nombre, direccion, pais, rol) values (1, 'DUENO', 'DIR', 858, 'R1')",
             "insert into TR600005 (codigo, matricula, propietario, marca, ano, chassis) values (1, 'SAA1234', 1, 'VOLVO', 2020, 'CH1')",
             "insert into TR600011 (codigo, matricula, tipo) values (1, 'SAB9999', 1)",
         })
        M.ejecuto(QString::fromLatin1(s));
    M.ejecuto(QStringLiteral("insert into TR600007 (codigo, numero, empresa, camion, semi, chofer, pais_destino, tipo, "
                             "fecha_emision, aduana_partida, aduana_ingreso) values (%1, 'M-%1', 1, 1, 1, 1, 32, 1, '20240302', 1, 0)")
                  .arg(cod));
    M.ejecuto(QStringLiteral("insert into TR600016 (codigo, orden, pais) values (%1, 0, 76)").arg(cod));
    for (int i = 0; i < n; ++i) {
        const int c = 100 + i;
        // The order counts from 1 while i counts from 0: CRT 100 is order 1 and CRT 119 is order
        // 20.
        M.ejecuto(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (%1, %2, %3, 'A')")
                      .arg(cod)
                      .arg(i + 1)
                      .arg(c));
        // The amounts are selected from the CRT's own lines instead of being typed again, so the
        // allocation stays whole if the figures above change. In TR600003 the column numero holds
        // the CRT's key, not its printed number. The order must be the one just given to the same
        // CRT in TR600008.
        M.ejecuto(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, valor, pesobruto, monto_flete, "
                                 "monto_seguro, operacion, tipobulto) select %1, %2, numero, linea, bultos, valor, pesobruto, "
                                 "0, 0, 'A', tipobulto from TR600003 where numero = %3")
                      .arg(cod)
                      .arg(i + 1)
                      .arg(c));
    }
}

// One sheet with its stored values, as the export hands it to the engine.
motor::PaginaInforme hoja(const QByteArray& definicion, const QString& juego, int tipo, int codigo, int orden)
{
    // gl_datos is shared and loaded again for each sheet, so its values are copied into the page's
    // own fields before the next call.
    gl_datos->cargo(tipo, codigo, orden);
    motor::CamposDatos campos;
    for (int i = 0; i < gl_datos->Count(); ++i)
        campos.insert(gl_datos->get_item(i)->nombre, gl_datos->get_item(i)->texto());
    campos.insert(QStringLiteral("Pie"), QString());
    motor::PaginaInforme p;
    p.definicion = definicion;
    p.datos.insert(juego, campos);
    p.solo_datos = false;
    return p;
}

// Throws when the template cannot be loaded, so the engine is never timed on an empty definition.
QByteArray definicion(int codigo)
{
    PlantillaImpresion p(gl_cons_dna->Database(), gl_datos->cons.Database());
    if (!p.CargoPorCodigoDNA(codigo, true))
        throw ErrorBase(QStringLiteral("falta la plantilla de referencia %1").arg(codigo));
    return p.definicion_fr3();
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform when the application object is built, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SiATodo respuestas;
    // The handler is handed over by address; it is a local of main, declared before the run, and
    // so outlives every export.
    instalo_manejador_mensajes(&respuestas);
    return bench::corro_con_bases_globales([&](const QTemporaryDir& dir) {
        preparo(*gl_db_mic, *gl_db_dna);
        gl_db_mic->ejecuto(QStringLiteral("delete from TR600017"));      // the reference rules apply
        manifiesto_de(*gl_db_mic, 1, 20);
        QDir(dir.path()).mkdir(QStringLiteral("pdf"));
        gl_config->dir_pdf = dir.path() + QStringLiteral("/pdf");
        // The first export assembles and stores the values; the timed ones only read them.
        const ContextoSalidaImpresion contexto = contexto_salida_impresion();
        if (exporto_mic_pdf(contexto, 1).isEmpty())
            throw ErrorBase(QStringLiteral("la exportacion no escribio el pdf"));
        // Counted only after the first export has stored the sheets. The cover is not included,
        // hence the 1 + hojas in the printed line.
        const int hojas = gl_datos->cantidad_hojas_continuacion(1);

        const double exportacion = minimo([&] {
            // A failed export could return early and pass for the fastest run, so it stops the
            // benchmark.
            if (exporto_mic_pdf(contexto, 1).isEmpty())
                throw ErrorBase(QStringLiteral("la exportacion no escribio el pdf"));
        });

        // The document is put together once, outside the timing: reading templates and stored
        // values is work charged to the export alone.
        motor::Documento d;
        d.titulo = QStringLiteral("M-1");
        const QByteArray caratula = definicion(1);
        const QByteArray continuacion = definicion(3);
        // The values are filed in the page under this data set name; the fixed name serves when
        // the print object has none.
        const QString nombre_mic = gl_datos_impresion_mic->Nombre.isEmpty() ? QStringLiteral("XMLCabezalMIC")
                                                                            : gl_datos_impresion_mic->Nombre;
        const QString nombre_miccrt = gl_datos_impresion_miccrt->Nombre.isEmpty() ? QStringLiteral("XMLMicCrt")
                                                                                  : gl_datos_impresion_miccrt->Nombre;
        // The 1 and the 3 serve twice, as template code and as type of the stored values: 1 with
        // order 0 is the cover, 3 with orders 1 to hojas the continuation sheets. With 4
        // continuation sheets the document has 5 pages.
        d.paginas.append(hoja(caratula, nombre_mic, 1, 1, 0));
        for (int j = 1; j <= hojas; ++j)
            d.paginas.append(hoja(continuacion, nombre_miccrt, 3, 1, j));
        const QString destino = dir.path() + QStringLiteral("/memoria.pdf");
        const double memoria = minimo([&] {
            // The output is made and destroyed inside the timed function, so opening and finishing
            // the file count too. Each run writes to the same path, apart from the export's
            // folder.
            motor::SalidaPdf salida(destino, d.titulo);
            const motor::ResultadoMotor r = motor::imprimo_documento(d, salida);
            if (!r.ok)
                throw ErrorBase(r.error);
        });
        std::printf("Manifiesto con 20 CRT (%d hojas): exporto_mic_pdf %.3f s, motor en memoria %.3f s, razon %.2f (meta <= 2)\n",
                    1 + hojas, exportacion, memoria, exportacion / memoria);
        // Both times are passed in seconds, the unit printed above; the benchmarks that hold
        // milliseconds divide by 1e3 first.
        bench::resumen("PDF de manifiesto con 20 CRT", "SQLite", exportacion, memoria);
        // The target is only printed: a ratio above 2 still returns 0, and only a failed step ends
        // the run with an error.
        return 0;
    });
}
