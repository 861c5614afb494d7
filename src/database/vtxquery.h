#pragma once
// The query object every business object owns. SQL is composed as text lines; values are
// written into the text through StrQuoted and FloatToStr. It runs a statement either by
// opening it and walking the rows forward, or by ExecSQL, and it carries the operations that
// depend on the connection's SQL dialect: literals, column types and widening, record counts
// and the allocation of new integer keys.

#include "database/dbobj.h"
#include "database/dialecto.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace dravolt {

// One column of the current row. NULL reads as 0, an empty text or the zero date.
class Campo {
public:
    Campo() = default;
    Campo(const QString& nombre, const QVariant& valor) : m_nombre(nombre), m_valor(valor) {}

    bool IsNull() const { return m_valor.isNull(); }
    QVariant Value() const { return m_valor; }
    const QString& FieldName() const { return m_nombre; }
    QString AsString() const;
    int AsInteger() const;          // a text that is not an integer raises
    qlonglong AsLargeInt() const;
    double AsFloat() const;         // a text that is not a number raises
    bool AsBoolean() const;
    QDateTime AsDateTime() const;

private:
    QString m_nombre;
    QVariant m_valor;
};

// The lines of a statement (SQL.Clear(), SQL.Add(...)).
class LineasSQL : public QStringList {
public:
    void Clear() { clear(); }
    void Add(const QString& linea) { append(linea); }
    QString Text() const { return join(QLatin1Char('\n')); }
};

// Column kinds of verificar_campo.
enum TipoCampo { ftUnknown, ftString, ftInteger, ftFloat, ftDateTime, ftBoolean };

class TVtxQuery {
public:
    explicit TVtxQuery(DBConn& Db, bool UniDirectional = true);
    ~TVtxQuery();
    TVtxQuery(const TVtxQuery&) = delete;
    TVtxQuery& operator=(const TVtxQuery&) = delete;

    LineasSQL SQL;

    // Opening runs the statement and stands on the first row; opening an open query does
    // nothing. Errors raise ErrorBD.
    void setActive(bool activo);
    bool Active() const { return m_activa; }
    void Open() { setActive(true); }
    // Opens the statement of SQL as Open does, with `valores` bound by position to its '?'
    // marks, prepared the first time and kept on the connection: opened again with other
    // values, here or by another query of the same text, it is not parsed again. The rows are
    // read whole. Until SQL changes, Open after Close runs it again with the same values.
    void AbroPreparada(const QVariantList& valores);
    // Opens a result already read (one statement's rows read with others'): `registro` names its
    // columns, `valores` holds its rows one after the other. Walked as a result held in memory;
    // Open after Close runs the statement of SQL.
    void AbroLeido(const QSqlRecord& registro, std::vector<QVariant> valores);
    void Close();

    bool Eof() const;
    void Next();
    // Back to the first row. A result held in memory (LeoCompleto, every result on SQLite, and
    // every prepared one) is walked again without running the statement; one read from the
    // server row by row is run again.
    void First();
    Campo FieldByName(const QString& nombre) const;     // case-insensitive; a missing one raises
    Campo Fields(int indice) const;
    int FieldCount() const;

    // Read the whole result into memory when opening, so the caller may write to the same
    // table while it walks the rows.
    bool LeoCompleto = false;

    // Runs a statement that changes data or the schema. An UPDATE without WHERE is refused:
    // the system-error window reports it and nothing runs. Errors raise ErrorBD.
    QString ExecSQL();
    // The rows the last ExecSQL changed (0 when it was refused, -1 when the driver cannot tell).
    int FilasAfectadas() const { return m_afectadas; }

    // The number of rows the current statement returns, counted by the database.
    int RecordCount();

    QString StrQuoted(const QString& s, bool ReplaceQuote = true, bool btrim = false) const;
    QString FloatToStr(double valor) const;
    QString DoubleDef() const;
    static QDate strYYYYMMDDtodate(const QString& s);
    static bool tieneWhere(const QString& consulta);

    // A write the caller sent itself (bound to a kept statement, or with others in one message)
    // recorded as ExecSQL records its own: with `log` on, the statement and the values bound to
    // it added to the SQL trace; with ValidarUpdate on, the table it changed stamped (unless
    // `estampa` is false, for the later rows of one table). Every writer that does not go
    // through ExecSQL calls it once its statement has run.
    void anoto_escritura(const QString& sentencia, const QVariantList& valores = {}, bool estampa = true);
    // A write with its values bound, through the connection's kept statement (ejecuto_preparada),
    // then recorded by anoto_escritura. Returns the rows it changed (-1 when the driver cannot
    // tell). Raises ErrorBD as ejecuto_preparada does.
    int EjecutoPreparada(const QString& sentencia, const QVariantList& valores, bool estampa = true);

    // Change stamps of tables (only while ValidarUpdate is on).
    bool Datos_Vigentes(const QString& tabla);
    void Seteo_Vigencia(const QString& tabla, const QString& Vigencia);

    // A new integer key of `Tabla`: MAX + 1, its row inserted holding only the key (the next
    // number is tried while another connection's row is in the way). With ValorID not 0 the
    // row of that key is deleted and inserted again holding only the key, and ValorID returned.
    // The caller writes the other columns with one UPDATE, inside its own transaction.
    // Raises when the maximum cannot be read or the insert fails for any other reason.
    int ProximoCodigo(const QString& Tabla, int ValorID, const QString& nombre_clave);

    // Writes the record `codigo` of `Tabla` (key column `nombre_clave`): `columnas` get
    // `valores`, bound by position. With `codigo` 0 a new key is allocated as ProximoCodigo
    // allocates it and the row written whole with it; otherwise the row of that key is updated.
    // One statement text per table and columns, prepared once per connection; on PostgreSQL a new
    // record's key and row go in one statement, sent with the allocation lock in one message.
    // Runs inside the caller's transaction; returns the key. Errors raise ErrorBD.
    int GuardoRegistro(const QString& Tabla, const QString& nombre_clave, int codigo, const QStringList& columnas,
                       const QVariantList& valores);

    // A table and the column in which its rows name a record's key.
    struct FilasDeLaClave {
        QString tabla;
        QString columna;
    };
    // PostgreSQL (the dialect's clave_y_fila_juntas), a new record: GuardoRegistro's key and row,
    // and with them, in the same statement, the rows that each of `borrados` keeps under the new
    // key deleted and `lectura` (a read in which %1 stands for the key; none when empty) run on
    // it, all sent with the allocation lock in one message. Each row returned holds the key, then
    // a row of `lectura`, whose columns are null when it gives none. The insert and each delete
    // (as `delete from <tabla> where <columna> = ?`) go to the trace and stamp their tables.
    // Empty when the statement failed otherwise than by a lost connection or a conflict with
    // another workstation, which raise: nothing of it stands, and the caller writes the record and
    // deletes the rows step by step, each step saying what fails in it.
    //
    // `inserciones` go in the same statement too, after the deletes, each row taking the new key:
    // so the rows a record keeps under its key are written with it in one message. Each is a
    // multi-row insert as agrego_lotes_enlazados writes it, whose rows hold `columnas` values, the
    // one at `columna_clave` standing for the key (its value is not sent); each goes to the trace
    // with the key in that place, and stamps its table when `estampa`. The values of the record
    // and of the rows together stay within what the dialect sends in one message
    // (valores_por_envio), or nothing runs and ErrorBase is raised.
    struct InsercionConLaClave {
        SentenciaConValores insercion;
        int columnas = 1;
        int columna_clave = 0;
        bool estampa = true;
    };
    // Whether `valores` values of a record and `inserciones` go in one message (NuevoConFilasDeLaClave).
    bool CabenEnUnEnvio(qsizetype valores, const std::vector<InsercionConLaClave>& inserciones) const;
    std::optional<QList<QVariantList>> NuevoConFilasDeLaClave(const QString& Tabla, const QString& nombre_clave,
                                                              const QStringList& columnas, const QVariantList& valores,
                                                              const std::vector<FilasDeLaClave>& borrados,
                                                              const QString& lectura,
                                                              const std::vector<InsercionConLaClave>& inserciones = {});

    // Adds a column with ALTER TABLE, without probing; false when it fails (already there).
    bool verificar_campo(const QString& campo, const QString& tabla, TipoCampo Tipo_dato, int largo,
                         const QString& Condicion_where = QString());

    const QString& Driver() const { return TDriver; }
    DBConn& Database() const { return *m_db; }

    bool log = false;               // adds each executed statement to the SQL trace (traza_sql)
    bool ValidarUpdate = false;     // stamps every changed table in TABLESUPDATE
    bool VerMensajeError = false;   // ProximoCodigo shows its failures in the system-error window
    QString LastUpdate;

private:
    void abro();
    void abro_preparada(const QString& sentencia);
    void leo_filas(QSqlQuery& q);
    void tomo_registro(const QSqlRecord& registro);
    const QString& nombre_columna(int indice) const;
    int indice_de(const QString& nombre) const;
    void ejecuto(const QString& sentencia);
    void estampo(const QString& sentencia);
    void estampo_tabla(const QString& tabla, const QString& vigencia);

    DBConn* m_db;
    QString TDriver;
    bool FUniDirectional;
    bool m_activa = false;
    int m_afectadas = 0;
    std::unique_ptr<QSqlQuery> m_q;
    std::vector<QVariant> m_valores;   // the rows held in memory, one after the other
    size_t m_filas = 0;                // how many
    size_t m_pos = 0;
    QSqlRecord m_registro;             // the column names of the open result
    int m_columnas = 0;                // how many
    // The names of m_registro, taken out of it at the first column read of each open result
    // (asking the record for a name copies the whole column's description).
    mutable std::vector<QString> m_nombres;
    // The column of each name asked of the open result (-1: none), found once by indice_de: a
    // listing asks the same few names at every row.
    mutable QHash<QString, int> m_indices;
    // The names of the last result whose names were taken, and the columns found by name in it,
    // kept past its close: a result of the same names in the same order (its statement read
    // again, as an editor's lists and records are at every opening) takes those columns back
    // instead of looking for every name again. Names with a table before them, which the record
    // alone resolves, are looked for again.
    mutable std::vector<QString> m_nombres_antes;
    mutable QHash<QString, int> m_indices_antes;
    QString m_preparada;               // the statement last opened prepared, and its values
    QVariantList m_ligados;
};

// The SQL literal of a text on a dialect: single quotes with inner quotes doubled, and a backslash
// and an empty text as the dialect writes them (dialecto.h). A NUL raises ErrorBase.
QString literal_texto_sql(const QString& s, const QString& dialecto);
// The bound value of a text, stored as its literal above stores it: a NUL raises ErrorBase, an
// empty text is an empty text (never NULL).
QVariant valor_texto_sql(const QString& s);

// The shared query objects of the program: three on the main database, one on the customs
// reference database, created at start-up.
extern std::unique_ptr<TVtxQuery> gl_cons_mic;
extern std::unique_ptr<TVtxQuery> gl_cons_dna;
extern std::unique_ptr<TVtxQuery> gl_cons_mic_2;
extern std::unique_ptr<TVtxQuery> gl_cons_mic_3;
extern std::unique_ptr<TVtxQuery> gl_cons_mic_4;

// Runs the select `sentencia` (text already made for SQL) on `db`, forward only, as every read
// of the query object runs: refused when it holds a NUL character, written to the SQL trace when
// `traza`, the connection opened again when it was lost, under the statement time-out guard.
// Raises ErrorBD naming the statement. The result stands before its first row.
std::unique_ptr<QSqlQuery> abro_lectura(DBConn& db, const QString& sentencia, bool traza);

// Widens a text column, by the query's dialect; false when the dialect has no statement for it
// or it fails. On SQLite, whose columns hold any length, it does nothing and succeeds.
bool amplio_columna(const QString& table, const QString& column, int width, TVtxQuery& query);

// The SQL trace of the query objects whose `log` is on, kept by the query layer for the program's
// SQL log view: each statement after its time line, the oldest lines dropped once it passes 500.
// Adds the time line of a statement ("dd/MM/yyyy - hh:mm:ss") and then the statement.
void agrego_traza_sql(const QString& sentencia);
// A statement and the values bound to it as the trace shows them: the statement, then one line
// "-- valores: " with each value in order, texts quoted, null as NULL.
QString sentencia_con_valores(const QString& sentencia, const QVariantList& valores);
// The trace as it is now, oldest line first.
QStringList traza_sql();
// Empties the trace.
void borro_traza_sql();

}  // namespace dravolt
