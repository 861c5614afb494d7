// The manifest picker on 10,000 manifests of the last month: the picker made and filled (its
// list view with names, plates and state icons) against the least a correct picker does for it,
// both measured after a first untimed run, the fastest of three runs each. Runs offscreen on
// SQLite (a temporary file) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (a schema of its
// own). Prints times and the ratio.
// Until December 2026 the floor was the raw select of the rows read into memory, three of the
// six columns the picker shows, with no company name, plate, state text or date formatted and no
// list: lighter than any correct picker. It now reads the same rows, each company's name and each
// truck's plate once through prepared statements, writes the state's text and the date as the
// picker shows them, and hands the rows to a plain tree view made once before the timing, through
// a table model over one vector (each row its six texts, its key and its state's icon, the icons
// painted once): the least a list of 10,000 rows costs in Qt.
#include "entorno_bench.h"
#include "maestros_bench.h"

#include "app/objetos.h"
#include "widgets/listviewex.h"
#include "database/transaccion.h"
#include "mic/forms/leer_mic.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_empresa.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <cstdio>

using namespace dravolt;

namespace {

constexpr int kManifiestos = 10000;

void preparo(DBConn& db)
{
    gl_mic = std::make_unique<mic>(db);
    gl_empresa = std::make_unique<empresa>(db);
    gl_camiones = std::make_unique<camiones>(db);
    bench::creo_maestros(db, db);
    gl_empresa_def.clear();     // no company filter: every manifest of the month
    QSqlQuery q(db.base());
    Transaccion tx(db);
    q.prepare(QStringLiteral("insert into TR600007 (codigo, numero, numero_dna, empresa, estado, fecha_cruce, camion) "
                             "values (?, ?, ?, ?, ?, ?, ?)"));
    const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    for (int i = 1; i <= kManifiestos; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("UY-%1").arg(i));
        q.addBindValue(QStringLiteral("2026UY%1").arg(i));
        q.addBindValue(1);
        q.addBindValue(i % 6);
        q.addBindValue(hoy);
        q.addBindValue(0);
        if (!q.exec())
            throw ErrorBase(q.lastError().text());
    }
    tx.commit();
}

double programa()
{
    bench::Tramo tramo("programa");
    QElapsedTimer t;
    t.start();
    Tleer_mic l;
    // A picker that lists less did not do the work measured: the run stops.
    if (l.Lista->topLevelItemCount() != kManifiestos)
        throw ErrorBase(QStringLiteral("el selector listó %1").arg(l.Lista->topLevelItemCount()));
    const double s = t.nsecsElapsed() / 1e9;
    tramo.termino();
    return s;
}

// The picker's rows, as few objects as a list can hold them: one row of six texts, its key and its
// state, shown through a plain model in a tree view made once.
struct FilaPiso {
    std::array<QString, 6> textos;
    int codigo = 0;
    int estado = 0;
};

class ModeloPiso : public QAbstractTableModel {
public:
    std::vector<FilaPiso> filas;
    std::vector<QIcon> iconos;     // painted once
    ModeloPiso()
    {
        for (const QColor& c : {QColor(Qt::gray), QColor(Qt::darkGreen), QColor(Qt::blue), QColor(Qt::red),
                                QColor(Qt::darkYellow), QColor(Qt::magenta)}) {
            QPixmap p(12, 12);
            p.fill(c);
            iconos.emplace_back(p);
        }
    }
    int rowCount(const QModelIndex& padre) const override { return padre.isValid() ? 0 : static_cast<int>(filas.size()); }
    int columnCount(const QModelIndex& padre) const override { return padre.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& i, int rol) const override
    {
        const FilaPiso& f = filas[static_cast<size_t>(i.row())];
        if (rol == Qt::DisplayRole)
            return f.textos[static_cast<size_t>(i.column())];
        if (rol == Qt::DecorationRole && i.column() == 0)
            return iconos[static_cast<size_t>(f.estado)];
        if (rol == Qt::UserRole)
            return f.codigo;
        return {};
    }
    void pongo(std::vector<FilaPiso> nuevas)
    {
        beginResetModel();
        filas = std::move(nuevas);
        endResetModel();
    }
};

struct VistaPiso {
    ModeloPiso modelo;
    QTreeView vista;
    VistaPiso()
    {
        vista.setRootIsDecorated(false);
        vista.setUniformRowHeights(true);
        vista.setModel(&modelo);
    }
};

double crudo(DBConn& db, VistaPiso& v)
{
    static const QString kEstados[] = {QStringLiteral("Preparado"), QStringLiteral("Aceptado"),
                                       QStringLiteral("Enviado a DNA"), QStringLiteral("Con Errores"),
                                       QStringLiteral("Encolado DNA"), QString()};
    v.modelo.pongo({});    // the last run's rows, as the program's picker is closed before the next
    const bench::Tramo tramo("piso");
    QElapsedTimer t;
    t.start();
    QSqlQuery nombre(db.base()), placa(db.base());
    nombre.prepare(QStringLiteral("select nombre from TR600110 where codigo = ?"));
    placa.prepare(QStringLiteral("select matricula from TR600005 where codigo = ?"));
    const auto una_vez = [](QSqlQuery& q, QHash<int, QString>& vistos, int codigo) {
        auto it = vistos.constFind(codigo);
        if (it != vistos.cend())
            return *it;
        q.bindValue(0, codigo);
        if (!q.exec())
            throw ErrorBase(q.lastError().text());
        return *vistos.insert(codigo, q.next() ? q.value(0).toString() : QString());
    };
    // yyyyMMdd shown as dd/MM/yyyy.
    const auto fecha = [](const QString& f) {
        return f.size() == 8 ? f.mid(6, 2) + u'/' + f.mid(4, 2) + u'/' + f.left(4) : QString();
    };
    QHash<int, QString> nombres, placas;
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select codigo, numero, numero_dna, empresa, estado, fecha_cruce, camion from TR600007 "
                               "where fecha_cruce >= '%1' order by fecha_cruce desc")
                    .arg(QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyyMMdd")))))
        throw ErrorBase(q.lastError().text());
    std::vector<FilaPiso> filas;
    filas.reserve(kManifiestos);
    while (q.next()) {
        const int estado = std::clamp(q.value(4).toInt(), 0, 5);
        filas.push_back({{q.value(1).toString(), q.value(2).toString(), una_vez(nombre, nombres, q.value(3).toInt()),
                          kEstados[estado], fecha(q.value(5).toString()), una_vez(placa, placas, q.value(6).toInt())},
                         q.value(0).toInt(),
                         estado});
    }
    v.modelo.pongo(std::move(filas));
    // A floor that lists less did not do the work measured: the run stops.
    if (v.modelo.rowCount({}) != kManifiestos)
        throw ErrorBase(QStringLiteral("el piso listó %1").arg(v.modelo.rowCount({})));
    return t.nsecsElapsed() / 1e9;
}

void mido(const char* motor, DBConn& db)
{
    preparo(db);
    // Once before measuring, as the running program has: its widgets' style and fonts loaded and
    // the rows read once (the raw select below also reads them warm).
    VistaPiso vista;
    programa();
    crudo(db, vista);
    // Then the fastest of three runs of each: a busy machine moves single runs by half.
    double p = 1e9, c = 1e9;
    for (int i = 0; i < 3; ++i) {
        p = std::min(p, programa());
        c = std::min(c, crudo(db, vista));
    }
    std::printf("%-10s selector de %d manifiestos: programa %8.1f ms  crudo %8.1f ms  relación %.1f (meta <= 2)\n", motor,
                kManifiestos, p * 1e3, c * 1e3, p / c);
    bench::resumen("selector de manifiestos", motor, p, c);
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    bench::fuente_sqlite(dir);
    return bench::corro([&] {
        DBConn s;
        if (!bench::conecto(s, QStringLiteral("BENCH")))
            return 1;
        mido("SQLite", s);
        bench::en_postgresql([&](DBConn& c) { mido("PostgreSQL", c); }, "bench_editor_mic");
        return 0;
    });
}
