#pragma once
// The kinds of customs messaging of the customs reference table TR600115: each row has a code, a
// name, a validity period (yyyyMMdd texts, both days included) and the program it belongs to;
// the program sees only the rows of its own name ("DRAVOLT"). The configuration dialog offers
// the kinds valid today.

#include "base/lista_items.h"
#include "database/vtxquery.h"

#include <QHash>
#include <QString>

#include <memory>

namespace dravolt {

class te_tipos_mensajes {
public:
    explicit te_tipos_mensajes(DBConn& db);

    // The kinds valid today, by code, each item carrying its code.
    void cargo_combo(ListaItems& combo);
    QString doy_nombre(int codigo);             // whatever its dates; empty when none
    int doy_codigo(const QString& nombre);      // whatever its dates; 0 when none
    bool esta_habilitado(int codigo);           // valid today
    int tipo_de_envio_vigente();                // the first kind valid today; -1 when none
    // The application identifier of a kind, trimmed; the answer of each code is kept for the
    // rest of the run once it is not empty.
    QString doy_xapp(int codigo);

    QString xapp;       // the value last answered by doy_xapp

    // The program name the rows are filtered by.
    static QString programa();

private:
    QString hoy_texto() const;

    TVtxQuery cons;
    QHash<int, QString> m_xapp;
};

extern std::unique_ptr<te_tipos_mensajes> gl_tipos_mensajes;

}  // namespace dravolt
