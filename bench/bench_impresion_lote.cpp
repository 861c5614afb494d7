// Printing a batch of 50 CRTs with two copy legends (two passes each) through the program's
// print routines (the CRT, its template and stored values read from the database, the dialog
// answered once for the whole batch), against drawing the same 100 pages with the report engine
// directly. Both draw into a recording output (QPicture). SQLite on temporary files. Prints the
// times and the ratio (goal: at most 1.5). The benchmark stops when the program drew another
// number of sheets than the engine was given.
#include "entorno_bench.h"

#include "app/objetos.h"
#include "app/tablas.h"
#include "database/vtxquery.h"
#include "app/contextos.h"
#include "printing/datos_impresion.h"
#include "printing/leyendas.h"
#include "printing/motor/impresion_documentos.h"
#include "printing/motor/paginas_impresion.h"
#include "printing/te_datos.h"
#include "printing/te_impresion.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

#include <cstdio>
#include <list>

using namespace dravolt;

namespace {

constexpr int kCrts = 50;

// Records what is drawn, a picture per sheet.
class SalidaPicture : public motor::Salida {
public:
    // A null counter means the sheets are recorded but not counted, which is how the direct engine
    // run uses this class.
    explicit SalidaPicture(int* hojas = nullptr) : m_contadas(hojas) {}
    bool es_papel() const override { return true; }
    QPainter* comienzo_hoja(const motor::Hoja& hoja) override
    {
        // The painter still holds the previous sheet's picture at this point. It has to end there
        // before begin() can attach it to a new one.
        if (m_painter.isActive())
            m_painter.end();
        if (m_contadas)
            ++*m_contadas;
        m_hojas.emplace_back();
        // Converts millimetres to pixels at 96 per inch, rounding to whole pixels: a 210 mm width
        // gives 210 * 96 / 25.4 = 793.7, so 794.
        m_hojas.back().setBoundingRect(QRect(QPoint(0, 0), (hoja.milimetros() * 96.0 / 25.4).toSize()));
        m_painter.begin(&m_hojas.back());
        return &m_painter;
    }
    bool termino() override
    {
        // Ending the painter completes the last picture, since no further sheet will do it. The
        // check covers a document that began no sheet.
        if (m_painter.isActive())
            m_painter.end();
        return true;
    }

private:
    // The painter keeps a pointer to the picture it draws on, and a list leaves its elements in
    // place as it grows. Declared before m_painter, so the painter is destroyed first, while its
    // picture still exists.
    std::list<QPicture> m_hojas;
    QPainter m_painter;
    int* m_contadas;
};

// M receives the rows inserted here; main passes gl_db_mic as M and gl_db_dna as D.
void preparo(DBConn& M, DBConn& D)
{
    bench::instalacion_nueva(M, D);
    M.ejecuto(QStringLiteral("delete from TR600017"));
    gl_plantilla_impresion->copio_predeterminadas();       // as start-up does
    for (const char* s : {
             "insert into TR600110 (codigo, nombre, direccion, ciudad, pais, nro_doc) values (1, 'EMPRESA', 'D', 'C', 858, '1')",
             "insert into TR600001 (codigo, nombre, pais, CIUNOM) values (1, 'REMITENTE', 858, 'MONTEVIDEO')",
             "insert into iclientes (codigo, nombre, direccion, pais, numerodocumento) values (1, 'REMITENTE', 'D', 858, '2')",
             "delete from Tr000036",
             "insert into Tr000036 (leytip, leynro, leydes) values ('CRT', 1, 'ORIGINAL'), ('CRT', 2, 'DUPLICADO')",
         })
        M.ejecuto(QString::fromLatin1(s));
    for (int c = 1; c <= kCrts; ++c) {
        // Both %1 markers take the same number, so CRT 7 gets codigo 7 and numero 'C7'. Empresa 1
        // and paisdestino 32 are the values corro_lote later passes when loading the template.
        M.ejecuto(QStringLiteral("insert into TR600004 (codigo, numero, empresa, remitente, consignatario, destinatario, "
                                 "paisdestino) values (%1, 'C%1', 1, 1, 1, 1, 32)")
                      .arg(c));
        for (int l = 1; l <= 3; ++l)
            M.ejecuto(QStringLiteral("insert into TR600003 (numero, linea, bultos, tipobulto, descripcion, pesobruto, valor, "
                                     "moneda) values (%1, %2, 2, 'CJ', 'MERCADERIA', 20, 200, 1)")
                          .arg(c)
                          .arg(l));
        // Runs after the CRT's three goods lines are inserted, and outside the timed section.
        gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, c, true);
    }
}

int corro_lote()
{
    int hojas_programa = 0;
    // The lambda refers to a local counter, so the factory must be uninstalled before this
    // function returns. Both return paths do so.
    instalo_fabrica_salida([&hojas_programa](const QString&, int, const QString&) -> std::unique_ptr<motor::Salida> {
        return std::make_unique<SalidaPicture>(&hojas_programa);
    });
    instalo_dialogo_impresion([](const PedidoImpresion& p) -> std::optional<RespuestaImpresion> {
        gl_leyendas->CargoXTipo(p.tipo);
        // Marking each loaded legend gives two passes per CRT, matching the ORIGINAL and DUPLICADO
        // pages built below.
        for (int i = 0; i < gl_leyendas->Count(); ++i)
            gl_leyendas->get_item(i)->Marcada = true;
        gl_leyendas->copias = 0;
        RespuestaImpresion r;
        r.impresora_doc = QStringLiteral("cola");
        r.mantener = true;
        return r;
    });

    // The same pages, built beforehand, for the engine alone.
    PlantillaImpresion plantilla(*gl_db_dna, *gl_db_mic);
    plantilla.Cargo_X_Pais_Empresa(32, 1, 2);
    const QByteArray definicion = plantilla.definicion_fr3();
    // Ends up with 50 * 2 = 100 pages, ordered CRT 1 ORIGINAL, CRT 1 DUPLICADO, CRT 2 ORIGINAL and
    // so on. Building them before the clock starts leaves only drawing in the direct time.
    std::vector<motor::PaginaInforme> paginas;
    for (int c = 1; c <= kCrts; ++c)
        for (const char* pie : {"ORIGINAL", "DUPLICADO"}) {
            motor::PaginaInforme p = pagina_de_valores(*gl_datos, definicion, gl_datos_impresion_crt.get(),
                                                       QStringLiteral("XMLCabezalCRT"), 2, c, 0);
            // The legend goes into each data set of the page under the key "Pie", replacing a
            // value already there.
            for (auto it = p.datos.begin(); it != p.datos.end(); ++it)
                it->insert(QStringLiteral("Pie"), QLatin1String(pie));
            paginas.push_back(p);
        }

    double programa = 0, directo = 0;
    // Both rounds overwrite the same two variables, so the figures printed are those of the
    // second.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {      // the first is a warm-up
        QElapsedTimer reloj;
        inicializo_seleccion_impresion();
        const ContextoSalidaImpresion contexto = contexto_salida_impresion();
        // Without this reset the second round would count 200 sheets against 100 pages and fail
        // the check below.
        hojas_programa = 0;
        reloj.start();
        for (int c = 1; c <= kCrts; ++c)
            imprimo_crt(contexto, c);
        programa = reloj.nsecsElapsed() / 1e9;
        // Checked in both rounds, warm-up included, because a ratio between different amounts of
        // drawing would mean nothing.
        if (hojas_programa != static_cast<int>(paginas.size())) {
            std::fprintf(stderr, "el programa dibujó %d hojas; el motor directo, %d\n", hojas_programa,
                         static_cast<int>(paginas.size()));
            instalo_fabrica_salida({});
            instalo_dialogo_impresion({});
            return 1;
        }
        reloj.restart();
        for (const motor::PaginaInforme& p : paginas) {
            // A fresh output for each page, so creating and destroying its picture is part of the
            // measured time.
            SalidaPicture salida;
            motor::imprimo_pagina(p, salida);
        }
        directo = reloj.nsecsElapsed() / 1e9;
    }
    // The ratio is only reported: a value above 1.5 still returns 0, and only a sheet mismatch
    // returns 1. For example, 0.300 s against 0.200 s prints 1.50.
    std::printf("lote de %d CRT, 2 leyendas: programa %.3f s  motor directo %.3f s  relacion %.2f (objetivo <= 1.5)\n",
                kCrts, programa, directo, programa / directo);
    bench::resumen("impresion en lote", "SQLite", programa, directo);
    instalo_fabrica_salida({});
    instalo_dialogo_impresion({});
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before QGuiApplication is constructed, which is when Qt picks its platform
    // plugin. Offscreen lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench::corro_con_bases_globales([&](const QTemporaryDir&) {
        preparo(*gl_db_mic, *gl_db_dna);
        return corro_lote();
    });
}
