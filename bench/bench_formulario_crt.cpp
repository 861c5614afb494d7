// The CRT forms against the object underneath, on SQLite databases made as a new installation's:
// a CRT of 500 lines opened in the editor and saved through "Aceptar" against crt::cargo plus
// crt::salvo of the same CRT (target at most 1.5x), and the picker with "Listar Todos" on 10,000
// CRTs into its list view against the raw select of the same rows (target at most 2x). Runs
// offscreen; prints times and ratios.
#include "crt_bench.h"
#include "entorno_bench.h"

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
#include <QSqlQuery>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>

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

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::corro_con_bases_globales([&](const QTemporaryDir&) {
        const int cod = preparo_con_crt_grande(500);
        const double objeto = minimo([&] {
            gl_crt->cargo(cod);
            if (!gl_crt->salvo())
                throw ErrorBase(QStringLiteral("no se guardó el crt"));
        });
        const double editor = minimo([&] {
            gl_crt->cargo(cod);
            TFrm_Crt f;
            f.alta = false;
            f.Cargo_Form(false);
            f.okClick();
            if (f.result() != QDialog::Accepted)
                throw ErrorBase(QStringLiteral("el editor no guardó el crt"));
        });
        std::printf("CRT de 500 lineas: editor %.3f s, cargo+salvo %.3f s, razon %.2f (meta <= 1.5)\n", editor, objeto,
                    editor / objeto);
        bench::resumen("editor de CRT de 500 lineas", "SQLite", editor, objeto);

        muchos_crt(*gl_db_mic, 10000);
        const double crudo = minimo([&] {
            // The picker's statement, with the parties' names joined in.
            QSqlQuery q(gl_db_mic->base());
            q.exec(QStringLiteral("select c.codigo, c.numero, r.nombre, d.nombre from TR600004 c "
                                  "join TR600003 l on c.codigo = l.numero "
                                  "left join iclientes r on r.codigo = c.remitente left join iclientes d on d.codigo = c.destinatario "
                                  "where l.saldo = 1 group by c.codigo, c.numero, r.nombre, d.nombre "
                                  "order by c.codigo desc"));
            int n = 0;
            while (q.next())
                n += q.value(1).toString().size() > 0;
            if (n < 10000)
                throw ErrorBase(QStringLiteral("faltan filas"));
        });
        Tsel_crt s;
        s.chkTodos->setChecked(true);
        const double selector = minimo([&] { s.SpeedButton1->click(); });
        std::printf("Selector con 10000 CRT: %d filas en %.3f s, select directo %.3f s, razon %.2f (meta <= 2)\n",
                    s.Lista->topLevelItemCount(), selector, crudo, selector / crudo);
        bench::resumen("selector de 10000 CRT", "SQLite", selector, crudo);
        return 0;
    });
}
