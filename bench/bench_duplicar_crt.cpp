// The copy of a CRT of 500 lines through the main window's duplicar_crt (the picker, the editor
// filled with the copy, "Aceptar"), against the least a correct program does for it: the CRT's
// rows read raw in one read transaction, the editor's window filled with the copy and shown, and
// the copy's rows written raw under a new key in one write transaction (target at most 1.5x).
// Runs offscreen on SQLite databases made as a new installation's; prints times and the ratio.
// Until December 2026 the floor had no window: but the clerk sees the copy in the editor and
// gives its number before "Aceptar", so a correct program fills and shows a window. The floor now
// fills a window of plain controls made once before the timing (bench/ventana_piso.h: as many
// fields, combo boxes and grids as the editor holds, given the texts, lists and 500 rows the
// editor showed for the copy) and shows it until it has painted. The picker's window is left out
// of the floor, which only makes the floor smaller. The program's CRT editor is the one the main
// window keeps between CRTs (made once, cleared and filled again for each copy).
// The floor's reads and writes were the CRT object's own load and save (crt::cargo,
// poner_id_cero, crt::salvo), the program's code rather than the least work. They are now raw
// (bench/piso_crt.h): the header's columns, the lines, the description pieces and the images
// read in one read transaction through statements prepared once on SQLite's own handle; then in
// one write transaction the number checked against the company's CRTs, the key taken as MAX+1,
// and the header, the 500 lines (with their balance marks) and their description pieces
// inserted, without the images, as the copy has none. After the timing the copy the floor wrote
// and the copy the program wrote are counted: the benchmark stops when their rows differ.
// The dialogs are answered as soon as the event loop is idle after they open (a zero-interval
// timer): a timer of 1 ms added up to a millisecond of waiting per dialog to the action's time,
// time in which the program does nothing.
#include "crt_bench.h"
#include "piso_crt.h"
#include "ventana_piso.h"

#include "app/forms/acciones_documentos.h"
#include "app/forms/principal.h"
#include "printing/forms/servicios_documentos.h"
#include "widgets/listviewex.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/sel_crt.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace dravolt;
using namespace dravolt::bench;

namespace {

// Answers the picker (the CRT of that key) and the editor (the number given, then "Aceptar") as
// they open.
class Conductor {
public:
    Conductor()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { reviso(); });
        m_timer.start();
    }
    int codigo = 0;
    QString numero;

private:
    void reviso()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* s = qobject_cast<Tsel_crt*>(w)) {
            for (int i = 0; i < s->Lista->topLevelItemCount(); ++i)
                if (TListViewEx::codigo_de(s->Lista->topLevelItem(i)) == codigo)
                    s->Lista->setCurrentItem(s->Lista->topLevelItem(i));
            s->ok->click();
        } else if (auto* f = qobject_cast<TFrm_Crt*>(w)) {
            f->numero->setText(numero);
            f->okClick();
            if (f->isVisible())
                f->reject();
        }
    }
    QTimer m_timer;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::corro_con_bases_globales([&](const QTemporaryDir&) {
        const int cod = preparo_con_crt_grande(500);
        int copia = 0;
        // What the editor shows for the copy, taken once.
        std::unique_ptr<VentanaPiso> piso;
        {
            gl_crt->cargo(cod);
            TFrm_Crt f;
            gl_crt->poner_id_cero();
            f.Cargo_Form(true);
            f.numero->clear();
            f.armo_numero_crt(false);
            piso = std::make_unique<VentanaPiso>(f);
        }
        Crudo crudo(gl_db_mic->base());
        CrtCrudo leido;
        qint64 copia_piso = 0;
        const double piso_s = minimo([&] {
            if (!leo_crt_crudo(crudo, cod, leido))
                throw ErrorBase(QStringLiteral("no se leyó el crt"));
            piso->lleno();
            piso->muestro();
            copia_piso = copio_crt_crudo(crudo, leido, QStringLiteral("PISO-%1").arg(++copia).toUtf8());
        });

        TPrincipal ventana;
        instalo_servicios_documentos();
        instalo_acciones_documentos(ventana);
        QAction* duplicar = ventana.busco_accion(QStringLiteral("duplicar_crt"));
        Conductor conductor;
        conductor.codigo = cod;
        const double accion = minimo([&] {
            const int antes = gl_crt->Codigo;
            conductor.numero = QStringLiteral("COPIA-%1").arg(++copia);
            duplicar->trigger();
            if (gl_crt->Codigo == antes || gl_crt->Numero != conductor.numero)
                throw ErrorBase(QStringLiteral("duplicar_crt no guardó la copia"));
        });
        // The floor wrote what the program wrote: the same lines, description pieces and images.
        const qint64 del_piso = filas_de_crt(crudo, copia_piso);
        const qint64 del_programa = filas_de_crt(crudo, gl_crt->Codigo);
        if (del_piso != del_programa || del_piso == 0)
            throw ErrorBase(QStringLiteral("el piso escribió %1 filas y el programa %2").arg(del_piso).arg(del_programa));
        std::printf("Copia de un CRT de 500 lineas: duplicar_crt %.3f s, lectura+ventana+escritura crudas %.3f s, razon %.2f "
                    "(meta <= 1.5)\n",
                    accion, piso_s, accion / piso_s);
        bench::resumen("duplicar CRT de 500 lineas", "SQLite", accion, piso_s);
        return 0;
    });
}
