#pragma once
// What the record forms (the pupil's, the teacher's) open with alike: the tabbed pages, and the
// photograph, a row of a photo table keyed like the record, shown in a picture box whose panel
// is fitted to it, with the buttons that put a picture from a file and blank it. Each record says
// which pages it has, how it reaches its key and how it asks before blanking.
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QTabWidget;
class QWidget;

namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbImage;
}

namespace tav::common {

class ContextoPrincipal;

// The record's pages ("Paginas"), each a caption and the builder of its page, built in the
// order given once the tabs exist.
QTabWidget* CrearPaginas(QWidget* form,
                         const QList<QPair<QString, std::function<QWidget*()>>>& paginas);

// Refits the picture (`ajustar`) whenever the photo table moves or a value of it changes.
void VigilarFoto(QObject* form, data::TableDataset& fotos, const std::function<void()>& ajustar);

// "Poner foto": the user chooses a bitmap; then `clave` gives the record's key (it may save the
// record first), nothing when there is no record. The picture goes into the record's row of
// `fotos`, appended with the key in `campoClave` when the record has none. True when a picture
// was stored; a file that is no picture leaves the row as it was.
bool PonerFoto(ContextoPrincipal& principal, QWidget* form, data::TableDataset& fotos,
               ui::DbImage* imagen, const QString& campoClave,
               const std::function<std::optional<QString>()>& clave);

// "Quitar foto", once the user agreed: the row stays, with its picture blanked. False when the
// record has no photo row.
bool QuitarFoto(data::TableDataset& fotos, ui::DbImage* imagen);

}  // namespace tav::common
