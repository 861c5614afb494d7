/*
 * Lists the manifest files of a folder, imports them and shows how each one ended. The work is
 * done by archivos: listo_archivos fills its list, importo_todos runs the import and reports
 * progress, and muestro_archivos redraws the rows from that list. Rows and files share the same
 * order, and Errores1Click relies on it to find the file of the current row. The constructor makes
 * a first listing, and btnIniciarClick lists again before importing, as the folder may have
 * changed.
 */
#include "mic/forms/frmimportarmic.h"

#include "base/carpetas_trabajo.h"
#include "base/mensajes.h"
#include "database/te_config.h"
#include "reference/forms/utiles_formularios.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dravolt {

TfrmImportarMic::TfrmImportarMic(const ContextoImportacionMic& contexto, const config* configuracion, QWidget* parent)
    : QDialog(parent), archivos(contexto)
{
    setObjectName(QStringLiteral("frmImportarMic"));
    setWindowTitle(QStringLiteral("Importar manifiestos"));

    txtDir = new QLineEdit(this);
    txtDir->setObjectName(QStringLiteral("txtDir"));
    lvArchivos = new QTreeWidget(this);
    lvArchivos->setObjectName(QStringLiteral("lvArchivos"));
    lvArchivos->setHeaderLabels({QStringLiteral("Archivo"), QStringLiteral("Detalle")});
    lvArchivos->setRootIsDecorated(false);
    lvArchivos->setContextMenuPolicy(Qt::CustomContextMenu);
    lvArchivos->setEditTriggers(QAbstractItemView::NoEditTriggers);    // the names are the folder's
    lvArchivos->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lvArchivos->header()->setStretchLastSection(true);
    labProgreso = new QLabel(this);
    labProgreso->setObjectName(QStringLiteral("labProgreso"));
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setRange(0, 100);
    btnIniciar = new QPushButton(QStringLiteral("Comenzar"), this);
    btnIniciar->setObjectName(QStringLiteral("btnIniciar"));
    btnIniciar->setDefault(true);
    popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popup"));
    Errores1 = popup->addAction(QStringLiteral("Errores"));
    Errores1->setObjectName(QStringLiteral("Errores1"));

    auto* etiqueta = new QLabel(QStringLiteral("Directorio"), this);
    etiqueta->setBuddy(txtDir);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(etiqueta);
    arriba->addWidget(txtDir, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(labProgreso, 1);
    abajo->addWidget(barra, 1);
    abajo->addWidget(btnIniciar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(lvArchivos, 1);
    todo->addLayout(abajo);
    resize(640, 460);

    // Kept in a member that can be replaced, so the folder can be chosen by other means than this
    // dialog.
    elijo_carpeta = [](QWidget* padre) {
        return QFileDialog::getExistingDirectory(padre, QStringLiteral("Seleccione directorio de importacion"));
    };
    connect(btnIniciar, &QPushButton::clicked, this, [this] { btnIniciarClick(); });
    connect(Errores1, &QAction::triggered, this, [this] { Errores1Click(); });
    connect(lvArchivos, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The menu acts on the current row, so it does not open without one. The point comes in
        // coordinates of the viewport, hence the mapping through it.
        if (lvArchivos->currentItem())
            popup->exec(lvArchivos->viewport()->mapToGlobal(p));
    });
    connect(lvArchivos, &QTreeWidget::itemActivated, this, [this] { Errores1Click(); });

    labProgreso->clear();
    labProgreso->hide();
    // Progress is shown during an import and hidden the rest of the time.
    barra->hide();
    // The configured import folder; while none is set, the one the configuration proposes for it.
    if (configuracion)
        txtDir->setText(configuracion->dir_importacion.trimmed().isEmpty()
                            ? carpeta_trabajo_defecto(QStringLiteral("DIR_IMPORTACION"))
                            : configuracion->dir_importacion);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An error while listing must not escape here: the dialog still opens, and the wait cursor set
    // above is restored below.
    sin_errores([this] { archivos.listo_archivos(txtDir->text().trimmed()); });
    muestro_archivos(false);
    QApplication::restoreOverrideCursor();
}

void TfrmImportarMic::muestro_archivos(bool importados)
{
    lvArchivos->clear();
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon hecho = style()->standardIcon(QStyle::SP_DialogApplyButton);
    // Rows must be added in list order and not sorted, because the row number serves as the index
    // into archivos.archivos.
    for (const auto& a : archivos.archivos) {
        auto* fila = new QTreeWidgetItem(lvArchivos);
        fila->setText(0, a->nombre);
        const bool con_errores = !a->errores.isEmpty();
        // Its reasons in the row, each once however many runs gave it; all of them, one a line,
        // in the tooltip and in "Errores".
        QStringList motivos;
        for (const QString& e : a->errores)
            if (!motivos.contains(e))
                motivos << e;
        // The reasons read as sentences one after the other: each but the last ends with a period.
        QString texto;
        // For example, "Falta el peso" and "Sin fecha." become "Falta el peso. Sin fecha.": the
        // separator brings its own period when the text so far has none.
        for (const QString& m : motivos) {
            if (!texto.isEmpty())
                texto += texto.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
            texto += m.trimmed();
        }
        fila->setText(1, con_errores ? QStringLiteral("Con errores. ") + texto : QString());
        fila->setToolTip(1, motivos.join(QLatin1Char('\n')));
        // Imported, with what the clerk must still complete in the documents it saved.
        // What is only to be looked at is said apart: it is nothing to complete.
        if (!con_errores && (!a->avisos.isEmpty() || !a->revisar.isEmpty())) {
            // With "peso" and "marca" to complete and "ruta" to look at, the row reads "Importado.
            // Falta completar: peso; marca. Para revisar: ruta". With nothing to complete, the
            // period after "Importado" is already there and none is added.
            QString texto = QStringLiteral("Importado.");
            if (!a->avisos.isEmpty())
                texto += QStringLiteral(" Falta completar: ") + a->avisos.join(QStringLiteral("; "));
            if (!a->revisar.isEmpty())
                texto += (texto.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."))
                         + QStringLiteral(" Para revisar: ") + a->revisar.join(QStringLiteral("; "));
            fila->setText(1, texto);
            QStringList tip = a->avisos;
            if (!a->revisar.isEmpty())
                tip << QStringLiteral("Para revisar:") << a->revisar;
            fila->setToolTip(1, tip.join(QLatin1Char('\n')));
        }
        // "done" only once an import ran: a file just listed is not one that was imported.
        if (con_errores || importados) {
            // A file with errors is marked even in a plain listing; one without them gets neither
            // icon nor state until importados is true.
            fila->setIcon(0, con_errores ? error : hecho);
            fila->setData(0, Qt::UserRole, con_errores ? QStringLiteral("error") : QStringLiteral("done"));
        }
    }
    // A current row lets the context menu open without a click on a row first.
    if (lvArchivos->topLevelItemCount() > 0)
        lvArchivos->setCurrentItem(lvArchivos->topLevelItem(0));
}

void TfrmImportarMic::btnIniciarClick()
{
    QString carpeta = txtDir->text().trimmed();
    // An empty or missing folder leads to the folder chooser; leaving that without a choice ends
    // the action with the list unchanged.
    if (carpeta.isEmpty() || !QDir(carpeta).exists()) {
        carpeta = elijo_carpeta ? elijo_carpeta(this) : QString();
        if (carpeta.isEmpty())
            return;
        txtDir->setText(carpeta);
        // Paints the chosen folder now, since listing runs before control returns to the event
        // loop.
        repaint();
    }
    // Nothing is imported when the folder could not be listed.
    if (!sin_errores([&] { archivos.listo_archivos(carpeta); }))
        return;
    muestro_archivos(false);

    // The progress callback processes events, so a click could otherwise start a second import
    // inside the running one.
    btnIniciar->setEnabled(false);
    barra->setValue(0);
    barra->show();
    labProgreso->show();
    // The guard lets the code below run after a failed import as well, so the progress is hidden,
    // the results are shown and the button is enabled again.
    sin_errores([&] {
        archivos.importo_todos(carpeta, [this](int hechos, int total, const QString& nombre) {
            labProgreso->setText(QStringLiteral("Archivo: ") + nombre + QStringLiteral(" (") + QString::number(hechos)
                                 + QStringLiteral(" de ") + QString::number(total) + QStringLiteral("...)"));
            // Whole percent, rounded down: 3 of 8 gives 300 / 8 = 37. A total of 0 shows 0 instead
            // of dividing by it.
            barra->setValue(total > 0 ? hechos * 100 / total : 0);
            // Lets the label and the bar repaint while the import holds this thread.
            QApplication::processEvents();
        });
    });
    labProgreso->clear();
    barra->hide();
    labProgreso->hide();
    muestro_archivos();
    btnIniciar->setEnabled(true);
}

void TfrmImportarMic::Errores1Click()
{
    // With no current row the index is -1, so the item must be tested before use. A file without
    // errors opens no message.
    const int i = lvArchivos->indexOfTopLevelItem(lvArchivos->currentItem());
    const TArchivoImportar* a = archivos.archivos.get_item(i);
    // Shows the errors as recorded, repeats included, whereas the row and its tooltip drop
    // duplicates.
    if (a && !a->errores.isEmpty())
        muestro_mensaje_error(a->errores.join(QLatin1Char('\n')));
}

}  // namespace dravolt
