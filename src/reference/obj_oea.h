#pragma once
// Authorised economic operators (certified companies) that take part in a trip: the code table
// of their roles (opecoautoriz of the customs reference database, kept in memory), and the list
// of the operators of one manifest (DUA00207 of the main database), which every manifest object
// owns, loads and saves with itself, and which writes its fragment of the customs message.

#include "base/coleccion.h"
#include "base/lista_items.h"
#include "database/dialecto.h"
#include "database/obj_dataset.h"
#include "database/vtxquery.h"

#include <QString>

#include <memory>
#include <vector>

namespace dravolt {

class TPaises;

// The roles of the operators.
class TRoles_OEA {
public:
    TRoles_OEA(DBConn& db, bool Cod);

    QString doy_nombre(const QString& cod);     // empty when none
    QString doy_codigo(const QString& nom);     // empty when none
    void cargo_combo(ListaItems& combo);        // names carrying their codes, sorted

private:
    TablaEnMemoria Data;   // read at its first look
    TVtxDataSet m_ds;
};

// One operator of a manifest.
class TOperadorEconomicoAutorizado {
public:
    int Pais = 0;           // country code
    QString IdFiscal;       // tax identifier
    QString Rol;            // role code
    QString operacion;      // stored and reloaded unchanged
    int numerado = 0;       // stored and reloaded unchanged
};

class TOperadoresEconomicosAutorizados : public Coleccion<TOperadorEconomicoAutorizado> {
public:
    // Creates DUA00207 and its index when missing.
    explicit TOperadoresEconomicosAutorizados(DBConn& Db);

    TOperadorEconomicoAutorizado* Get_Item(int i) { return get_item(i); }   // none past the end

    // Replaces the list with the operators of manifest Cod, in their order.
    void Cargo(int Cod);
    // Rewrites the operators of manifest Cod in list order (orden from 0), in one transaction
    // (a savepoint inside the manifest's). Texts longer than their columns are refused with
    // ErrorBase before anything is written.
    void Salvo(int Cod);
    // Salvo in two steps, for a caller that sends the statements in a message of its own: the
    // statements, once the texts are checked (nothing is written yet), and, once they ran, their
    // trace as Salvo leaves it.
    std::vector<SentenciaConValores> sentencias_salvo(int Cod) const;
    void salvo_hecho(const std::vector<SentenciaConValores>& sentencias);
    // The operators' fragment of the customs manifest message, every line ended by CR LF; each
    // text value is escaped for XML. The operator's country goes as its two-letter code from
    // `paises`; without the country table (nullptr) it is written empty.
    QString Xml(TPaises* paises) const;
    bool Esta_OEA(int pais, const QString& IdFiscal) const;

    bool Modificado = false;    // set by the list form after a change, cleared by Cargo and Salvo

    static constexpr int largo_idfiscal = 100;
    static constexpr int largo_rol = 3;

private:
    TVtxQuery cons;
};

// The role table (the global keeps its historical name).
extern std::unique_ptr<TRoles_OEA> gl_operador_economico_autorizado;

}  // namespace dravolt
