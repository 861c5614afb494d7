#pragma once
// The own companies (category 3): the transport companies in whose name waybills (CRT) and
// manifests (MIC) are issued. Besides the company row they keep their customs data (TR600010:
// representative's and foreign documents, P.O. box, authorised-operator flag, mobile, carrier
// permit and insurance) and their document numbering (TR600018: per destination country, and a
// default row of country 0, the last CRT and MIC numbers used and the format new numbers are
// written in).
//
// Number formats are texts of fields separated by "@": a fixed prefix, then digit fields
// (holding "0" or "#") and year fields (holding "y" or "Y"), as in "UY1006@00##@yy".

#include "base/fechas.h"
#include "parties/te_empresas.h"

#include <memory>
#include <vector>

namespace dravolt {

class Tipo_Doc_Personal;
class TPaises;

// One numbering row of a company.
struct Numeracion {
    int pais = 0;                 // destination country; 0: the company's default row
    int mic = 0;                  // last manifest number used
    int crt = 0;                  // last waybill number used
    QString formato_mic;          // at most 50 characters
    QString formato_crt;

    // The row as it was read or last written, so that a save keeps the counters that other
    // workstations moved forward meanwhile unless this one changed them (-1: a new row).
    int pais_leido = -1;
    int mic_leido = -1;
    int crt_leido = -1;
};

// The numbering rows of one company, in the order read (or added).
class Numeraciones {
public:
    explicit Numeraciones(DBConn& db);

    Numeracion& add();                            // a new zeroed row at the end
    Numeracion& get_item(int i);                  // 0-based
    int count() const { return static_cast<int>(m_items.size()); }
    void elimino(int i);                          // removes row i
    void limpio();
    // The last row of exactly that country, or nullptr.
    Numeracion* doy_numeracion_para_pais(int pais);

    void cargo(int codigo);
    // Adds a row read elsewhere: `campo` gives its columns by name.
    void agrego_leida(const std::function<Campo(const char*)>& campo);
    // Raises ErrorBase when a format is longer than its column (nothing runs).
    void verifico() const;
    // Rewrites the company's rows from memory, inside the caller's transaction. A counter this
    // object did not change keeps the value another workstation may have recorded meanwhile
    // when that is higher.
    void salvo(int codigo);

    static constexpr int kFormato = 50;

private:
    DBConn* m_db;
    TVtxQuery cons;
    std::vector<std::unique_ptr<Numeracion>> m_items;
};

class empresa : public empresas {
public:
    // The company part with category 3, then TR600010 and TR600018 when TR600010 is missing.
    explicit empresa(DBConn& db);

    // What recording a kept document number did.
    enum class Registro {
        Registrado,       // the row's counter moved forward to the number's counter
        SinCambio,        // nothing to record (no row, another prefix, a counter below the proposal ...)
        NoCumpleFormato,  // the counter read back does not give the same number: nothing changed
        YaUsado,          // the counter is already at or past it (another workstation took it)
    };

    void inicializo();
    // Loads the company, its customs data and its numbering rows; true when the company row
    // exists (the other two are loaded in any case).
    bool cargo(int codigo_empresa);
    // Saves the company, its customs data row and its numbering rows in one transaction. A
    // failure raises and leaves nothing written; `codigo` keeps its value.
    void salvo();
    // The company whose foreign document number is `num` trimmed; no row: false, record unchanged.
    bool cargo_por_NumDocumento(const QString& num);
    // The code of the company cargo_por_NumDocumento would load, in one statement, the record left
    // as it is: 0 when it would load none (no such document number, or no company row for it).
    int codigo_por_NumDocumento(const QString& num);
    // Every own company, ticked, with all its columns (document type names, "SI"/"NO" for the
    // authorised operator, the expiry as dd/MM/yyyy); country and document type names from the
    // tables handed.
    void listaParaExportar(ListaItems& lista, TPaises& paises, Tipo_Doc_Personal& tipos_documento);

    // The next number for the country's row (exactly that country; "CRT" or "MIC"); `numero`
    // receives its counter. No row, or another kind: "" and 0.
    QString doyNumeroFormateadoPorEmpresaPais(const QString& tipo, int pais, int& numero);
    // Records the number the user kept (see registro_numero). False when the number does not
    // fit its format or its counter was already used; true otherwise.
    bool seteo_ultimoNew(const QString& tipo, const QString& numArmado, int pais, int numero);
    // Records the number the user kept: the row of the country (else the default row) gets the
    // counter read from the number when it is at least `numero` (the proposed counter) and the
    // number is exactly what the row's format gives for it. The row is moved forward in one
    // statement that never moves it back, so of two workstations keeping the same number only
    // one records it.
    Registro registro_numero(const QString& tipo, const QString& numArmado, int pais, int numero);

    // --- the number formats ---
    // The number of a counter written with a format (today's date for the year fields).
    static QString formateo_numero(int contador, const QString& formato);
    // The counter a typed number carries for a format; 0 when it cannot be read or is below `minimo`.
    static int extraigo_numero(const QString& formato, const QString& numero, int minimo);
    // Whether a format gives numbers whose counter can be read back (what a format must do to
    // be useful for numbering).
    static bool formato_se_lee(const QString& formato);

    int id = 0;                   // the code the record was last loaded with; 0 after clearing
    int tipo_doc_rep = 0;         // the legal representative's document type (country 858)
    QString nro_doc_rep;          // and number: the representative with these is the company's
    int tipo_doc_ex = 0;          // foreign document type (of the company's country)
    QString nro_doc_ex;
    QString lugar;                // P.O. box, at most 4 characters
    bool oea = false;             // authorised economic operator
    QString celular;
    QString nroPermiso;           // carrier permit number
    QString nroSeguro;            // insurance policy number
    QDate vencimientoSeguro = fecha_cero();   // the zero date: none
    dravolt::Numeraciones Numeraciones;   // the company's numbering rows

    static constexpr int kNroDocRep = 50, kNroDocEx = 50, kLugar = 4, kCelular = 20, kNroPermiso = 50,
                         kNroSeguro = 50;

private:
    void verifico_datos() const;
    // The customs data row's fields from `campo` (a column of the row by name).
    void leo_datos(const std::function<Campo(const char*)>& campo);
    // cargo inside the caller's transaction on a server: the three reads in one message.
    bool cargo_en_un_envio(int codigo_empresa);
};

extern std::unique_ptr<empresa> gl_empresa;

// The default company of the run, by name: the one the document forms start with (the main
// window reads and writes it).
extern QString gl_empresa_def;

}  // namespace dravolt
