#pragma once
// "Envio de mensajes a aduana": a company's manifests with unsent changes, ticked and sent to
// customs one by one, one result row per manifest with its details on demand, and the vouchers
// of the accepted ones printed. The work is EnvioDna's (customs/envio_dna.h); this form is its
// list and its buttons; the objects it works through are handed to it (ContextoEnvioDna).

#include "customs/envio_dna.h"

#include <QDialog>
#include <QIcon>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;

namespace dravolt {

class TListViewEx;

// The icon of a result row's image (0, 2, 3, 5), from the desktop theme.
QIcon icono_respuesta_dna(int imagen);

// The rows of a list view seen as the send's rows (image in the item's data).
class FilasListaEnvio : public FilasEnvioDna {
public:
    explicit FilasListaEnvio(QTreeWidget* lista) : m_lista(lista) {}
    int cantidad() const override;
    QString numero(int fila) const override;
    int codigo(int fila) const override;
    bool marcada(int fila) const override;
    int imagen(int fila) const override;
    QString respuesta(int fila) const override;
    void pongo_imagen(int fila, int imagen) override;
    void pongo_respuesta(int fila, const QString& texto) override;
    void repinto() override;

private:
    QTreeWidget* m_lista;
};

class TenvioWS : public QDialog {
    Q_OBJECT
public:
    explicit TenvioWS(const ContextoEnvioDna& contexto, QWidget* parent = nullptr);
    ~TenvioWS() override;

    void empresaChange();
    void todosClick();
    void BitBtn1Click();     // "Enviar"
    void imprimirClick();
    void VerDetalle1Click();

    QLabel* Label1;
    QLabel* Label2;
    TListViewEx* lista;
    QComboBox* empresa;
    QCheckBox* todos;
    QToolButton* enviar;
    QToolButton* imprimir;
    QMenu* PopupMenu1;
    QAction* VerDetalle1;

    EnvioDna& envio() { return *m_envio; }

private:
    ContextoEnvioDna ctx;
    FilasListaEnvio m_filas;
    std::unique_ptr<EnvioDna> m_envio;
};

// "Detalle de Respuesta": the answer texts of one manifest, each with its kind's image.
class TDetalle_Resp : public QDialog {
    Q_OBJECT
public:
    TDetalle_Resp(const TDetalle& detalle, QWidget* parent = nullptr);
    QTreeWidget* lista;
};

}  // namespace dravolt
