// The CRT forms against the least a correct program does, on SQLite databases made as a new
// installation's: a CRT of 500 lines opened in the editor and saved through "Aceptar" against its
// rows read raw, the editor's window filled and shown, and the rows written back raw (target at
// most 1.5x), and the picker with "Listar Todos" on 10,000 CRTs into its list view against the
// raw select of the same rows (target at most 2x). Runs offscreen; prints times and ratios.
// The picker's floor joined every CRT's lines and grouped them, and joined the names for every
// row: slower than the picker (0.39), which probes each CRT's lines through their index and reads
// each party's name once. The floor now reads the rows that way and shows them in a plain list
// view of three columns made once before the timing, as the picker shows them.
// The editor's floor was the CRT object's own load and save (crt::cargo, crt::salvo), the
// program's code rather than the least work. It is now raw (bench/piso_crt.h): the header's
// columns, the lines, the description pieces and the images read in one read transaction
// through statements prepared once on SQLite's own handle; then in one write transaction the
// number checked against the company's other CRTs, what the manifests allocate of each line read
// for the balance marks, the header updated and the lines, pieces and images replaced. After the
// timing the CRT's rows are counted against what the program's save left: the benchmark stops
// when they differ.
// Until December 2026 the editor's floor filled no window, while the program built and filled
// the editor for each CRT: the clerk sees the CRT in the editor before "Aceptar", so a correct
// program fills and shows a window. The floor now fills a window of plain controls made once
// before the timing (bench/ventana_piso.h: as many fields, combo boxes, check boxes, text boxes
// and grids as the editor holds, given the texts, lists and 500 rows the editor showed for this
// CRT) and shows it until it has painted; the program's editor is likewise shown until it has
// painted before "Aceptar", as the clerk gets it. The program's editor was made anew for each
// run (its controls and lists built every time: more than a third of its time); it is now the
// one its window keeps between CRTs (made once, cleared and filled again for each), as the
// program opens a stored CRT.
// The floor's window was given the lists the editor had shown, read by nobody: lighter than a
// correct program, which reads them for every CRT it opens (a kept list could miss another
// desk's new customer). The floor now reads them after the CRT's rows, each once, through
// statements prepared once: the own companies, the currencies, and for the two countries the
// customers, the customs offices and the destination's cities.
#include "crt_bench.h"
#include "entorno_bench.h"
#include "piso_crt.h"
#include "ventana_piso.h"

#include "app/objetos.h"
#include "app/tablas.h"
#include "widgets/listviewex.h"
#include "base/mensajes.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/sel_crt.h"
#include "crt/te_crt.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace dravolt;

using namespace dravolt::bench;

namespace {

void muchos_crt(DBConn& M, int cuantos)
{
    Transaccion tx(M);
    QSqlQuery c(M.base());
    c.prepare(QStringLiteral("insert into TR600004 (codigo, numero, empresa, remitente, destinatario) values (?, ?, 1, 1, 2)"));
    QSqlQuery l(M.base());
    l.prepare(QStringLiteral("insert into TR600003 (numero, linea, bultos, saldo) values (?, 1, 1, 1)"));
    for (int i = 1000; i < 1000 + cuantos; ++i) {
        c.addBindValue(i);
        c.addBindValue(QStringLiteral("N-%1").arg(i));
        l.addBindValue(i);
        if (!c.exec() || !l.exec())
            throw error_bd(c, c.lastQuery());
    }
    tx.commit();
}

// The lists the editor's window offers for the CRT just read, each read once: the own companies,
// the currencies, and for its countries of origin and destination the customers, the customs
// offices (the reference database's and the own ones) and, for the destination, the cities.
// Returns the rows read.
size_t leo_listas_crt(Crudo& c, Crudo& ref, const CrtCrudo& x)
{
    const auto columna = [&x](const char* nombre) {
        return x.cabezal.at(static_cast<size_t>(columnas_cabezal_crt().indexOf(QLatin1String(nombre))));
    };
    size_t filas = c.leo(QStringLiteral("select e.codigo, e.nombre from TR600110 e, TR600111 c where c.id_empresa = e.codigo "
                                        "and c.id_categoria = 3 order by e.nombre"))
                       .size();
    filas += ref.leo(QStringLiteral("select codigo, nombre from TR000015 order by codigo")).size();
    for (const Valor& pais : {columna("PaisOrigen"), columna("PaisDestino")}) {
        filas += c.leo(QStringLiteral("select nombre, codigo from iclientes where pais = ? order by nombre"), {pais}).size();
        filas += ref.leo(QStringLiteral("select Codigo, Nombre from DUA00002 where pais = ?"), {pais}).size();
        filas += c.leo(QStringLiteral("select Codigo, Nombre from TR600118 where pais = ?"), {pais}).size();
    }
    filas += c.leo(QStringLiteral("select codigo, nombre from TR600098 where pais = ? order by nombre"), {columna("PaisDestino")})
                 .size();
    return filas;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::corro_con_bases_globales([&](const QTemporaryDir&) {
        const int cod = preparo_con_crt_grande(500);
        // What the editor shows for this CRT, taken once.
        std::unique_ptr<VentanaPiso> ventana;
        {
            gl_crt->cargo(cod);
            TFrm_Crt f;
            f.alta = false;
            f.Cargo_Form(false);
            ventana = std::make_unique<VentanaPiso>(f);
        }
        Crudo bd(gl_db_mic->base());
        Crudo ref(gl_db_dna->base());
        CrtCrudo leido;
        const double piso_s = minimo([&] {
            if (!leo_crt_crudo(bd, cod, leido))
                throw ErrorBase(QStringLiteral("no se leyó el crt"));
            if (leo_listas_crt(bd, ref, leido) == 0)
                throw ErrorBase(QStringLiteral("el piso no leyó las listas del crt"));
            ventana->lleno();
            ventana->muestro();
            reescribo_crt_crudo(bd, leido, cod);
        }, "piso: editor");
        const qint64 del_piso = filas_de_crt(bd, cod);
        QWidget principal;   // the editor is kept by its window for the next CRT, as the program's
        const double editor = minimo([&] {
            gl_crt->cargo(cod);
            std::unique_ptr<TFrm_Crt> propio;
            TFrm_Crt& f = TFrm_Crt::para(&principal, propio);
            f.alta = false;
            f.Cargo_Form(false);
            // Shown until it has painted, as the clerk gets it before "Aceptar".
            f.show();
            QApplication::processEvents();
            f.okClick();
            if (f.result() != QDialog::Accepted)
                throw ErrorBase(QStringLiteral("el editor no guardó el crt"));
        }, "programa: editor");
        // The floor wrote what the program wrote: the same lines, description pieces and images.
        const qint64 del_programa = filas_de_crt(bd, cod);
        if (del_piso != del_programa || del_piso == 0)
            throw ErrorBase(QStringLiteral("el piso escribió %1 filas y el programa %2").arg(del_piso).arg(del_programa));
        std::printf("CRT de 500 lineas: editor %.3f s, lectura+ventana+escritura crudas %.3f s, razon %.2f (meta <= 1.5)\n", editor,
                    piso_s, editor / piso_s);
        bench::resumen("editor de CRT de 500 lineas", "SQLite", editor, piso_s);

        muchos_crt(*gl_db_mic, 10000);
        QSqlQuery nombre(gl_db_mic->base());
        nombre.prepare(QStringLiteral("select nombre from iclientes where codigo = ?"));
        struct Fila {
            int codigo = 0;
            QString numero, remitente, destinatario;
        };
        std::vector<Fila> filas;
        QTreeWidget vista;
        vista.setColumnCount(3);
        const double crudo = minimo([&] {
            // The picker's rows: the CRTs with a line with a balance (probed through the lines'
            // index) or waiting for their freight split, newest first, and each party's name
            // read once, as the picker reads them.
            QSqlQuery q(gl_db_mic->base());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("select c.codigo, c.numero, c.remitente, c.destinatario from TR600004 c "
                                  "where (exists (select 1 from TR600003 l where l.numero = c.codigo and l.saldo = 1) "
                                  "or c.falta_desglose = 1) order by c.codigo desc"));
            QHash<int, QString> nombres;
            const auto de = [&](int codigo) {
                auto it = nombres.constFind(codigo);
                if (it != nombres.cend())
                    return *it;
                nombre.bindValue(0, codigo);
                if (!nombre.exec())
                    throw error_bd(nombre, nombre.lastQuery());
                return *nombres.insert(codigo, nombre.next() ? nombre.value(0).toString() : QString());
            };
            filas.clear();
            while (q.next())
                filas.push_back({q.value(0).toInt(), q.value(1).toString(), de(q.value(2).toInt()), de(q.value(3).toInt())});
            if (filas.size() < 10000)
                throw ErrorBase(QStringLiteral("faltan filas"));
            // Shown in a plain list view of three columns, each row with its key.
            vista.clear();
            QList<QTreeWidgetItem*> items;
            items.reserve(static_cast<qsizetype>(filas.size()));
            for (const Fila& f : filas) {
                auto* item = new QTreeWidgetItem(QStringList{f.numero, f.remitente, f.destinatario});
                item->setData(0, Qt::UserRole, f.codigo);
                items << item;
            }
            vista.addTopLevelItems(items);
        }, "piso: selector");
        Tsel_crt s;
        s.chkTodos->setChecked(true);
        const double selector = minimo([&] { s.SpeedButton1->click(); }, "programa: selector");
        std::printf("Selector con 10000 CRT: %d filas en %.3f s, select directo %.3f s, razon %.2f (meta <= 2)\n",
                    s.Lista->topLevelItemCount(), selector, crudo, selector / crudo);
        bench::resumen("selector de 10000 CRT", "SQLite", selector, crudo);
        return 0;
    });
}
