// A stored manifest of 50 CRTs and 200 allocated lines loaded, opened in the manifest editor
// offscreen and saved through "Aceptar" (its checks, its copy and its one-transaction save),
// against the least a correct program does for it: the manifest object's own load, the editor's
// window filled with the manifest and the save. Runs on SQLite (temporary files) and, when
// DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (a schema of its own) with the reference database on
// SQLite. Prints times and the ratio.
// Until December 2026 the floor was the load and the save alone, with no window: but the clerk
// sees the manifest in the editor before "Aceptar", so a correct program fills a window with it.
// The floor now fills a window of plain controls made once before the timing (bench/
// ventana_piso.h: as many fields, combo boxes and grids as the editor holds, given the texts,
// lists and rows the editor showed for this manifest); the editor's window is not shown in
// either measure. The program's editor is the one its window keeps between manifests (made
// once, cleared and filled again for each), as the main window's commands open it.
#include "entorno_bench.h"
#include "manifiesto_bench.h"
#include "ventana_piso.h"

#include "app/objetos.h"
#include "mic/forms/frm_manifiestos.h"
#include "parties/te_chofer.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "parties/te_tipo_transp.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace dravolt;

namespace {

constexpr int kVeces = 5;

int ciudad(const QString& nombre, int pais)
{
    gl_ciudades->inicializo();
    gl_ciudades->Nombre = nombre;
    gl_ciudades->Pais = pais;
    gl_ciudades->SalvoCiudad();
    return gl_ciudades->Codigo;
}

// The manifest with a header every check of the editor accepts; its key.
int preparo_editor(DBConn& db, DBConn& dna)
{
    bench::preparo(db);
    gl_semis = std::make_unique<semis>(db);
    gl_chofer = std::make_unique<chofer>(db);
    gl_propietarios = std::make_unique<propietarios>(db);
    gl_ciudades = std::make_unique<Ciudades>(db);
    gl_paises = std::make_unique<TPaises>(dna, QString());
    gl_aduanas = std::make_unique<aduanas>(dna, db);
    gl_lugar_operativo = std::make_unique<lugar_operativo>(dna);
    gl_tipo_transp = std::make_unique<tipo_transp>(dna);
    // An own company as the company form saves it (the editor lists only those).
    gl_empresa->inicializo();
    gl_empresa->nombre = QStringLiteral("TRANSPORTES DEL SUR");
    gl_empresa->pais = 858;
    gl_empresa->tipo_doc = 2;
    gl_empresa->nro_doc = QStringLiteral("210000000019");
    gl_empresa->salvo();
    const int empresa_propia = gl_empresa->codigo;
    gl_propietarios->inicializo();
    gl_propietarios->nombre = QStringLiteral("PROPIETARIO");
    gl_propietarios->salvo();
    gl_chofer->inicializo();
    gl_chofer->nombre = QStringLiteral("CHOFER");
    gl_chofer->pais = 858;
    gl_chofer->salvo();
    db.ejecuto(QStringLiteral("update TR600005 set propietario = %1, chofer = %2 where codigo = 1")
                   .arg(gl_propietarios->codigo)
                   .arg(gl_chofer->Codigo));
    const int montevideo = ciudad(QStringLiteral("MONTEVIDEO"), 858);
    const int buenos_aires = ciudad(QStringLiteral("BUENOS AIRES"), 32);
    mic& m = *gl_mic;
    bench::armo_manifiesto(m);
    m.empresa = empresa_propia;
    m.tipo = 1;
    m.tipo_transp = 0;
    m.pais_origen = 858;
    m.pais_destino = 32;
    m.ciudad_partida = m.ciudad_salida = montevideo;
    m.ciudad_destino = m.ciudad_entrada = buenos_aires;
    m.aduana_partida = 6;
    m.aduana_entrada = 102;
    m.lugar_op_entrada = 17;
    m.aduana_destino = 103;
    m.lugar_op_destino = 18;
    m.chofer = gl_chofer->Codigo;
    m.dias = 2;
    m.ruta1 = QStringLiteral("MONTEVIDEO - URUGUAY - BUENOS AIRES - ARGENTINA");
    m.salvo(false);
    return m.id();
}

double minimo(const std::function<void()>& paso)
{
    double mejor = 1e9;
    for (int i = 0; i < kVeces; ++i) {
        QElapsedTimer t;
        t.start();
        paso();
        mejor = std::min(mejor, t.nsecsElapsed() / 1e9);
    }
    return mejor;
}

void mido(const char* motor, DBConn& db, DBConn& dna)
{
    const int cod = preparo_editor(db, dna);
    bool fallo = false;
    QWidget principal;   // the editor is kept by its window for the next manifest, as the program's
    const double p = minimo([&] {
        gl_mic->cargo(cod);
        TFrm_Manifiestos* f = TFrm_Manifiestos::guardado(&principal);
        f->alta = false;
        f->Cargo_form();
        f->okClick();
        fallo = fallo || f->result() != QDialog::Accepted;
    });
    if (fallo)
        std::fprintf(stderr, "%s: el editor no guardó el manifiesto\n", motor);
    // What the editor shows for this manifest, taken once.
    gl_mic->cargo(cod);
    std::unique_ptr<bench::VentanaPiso> piso;
    {
        TFrm_Manifiestos f;
        f.alta = false;
        f.Cargo_form();
        piso = std::make_unique<bench::VentanaPiso>(f);
    }
    const double c = minimo([&] {
        mic m(db);
        m.uso_crt(gl_crt.get());
        m.cargo(cod);
        piso->lleno();
        m.salvo(false);
    });
    std::printf("%-10s manifiesto de %d CRTs y %d lineas: editor %8.1f ms  cargo+ventana+salvo %8.1f ms  relación %.2f (meta <= 1.5)\n",
                motor, bench::kCrts, bench::kCrts * bench::kLineasPorCrt, p * 1e3, c * 1e3, p / c);
    bench::resumen("aceptar el editor de manifiesto", motor, p, c);
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::corro_con_referencia("bench_aceptar_editor_mic", mido);
}
