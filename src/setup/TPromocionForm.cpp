#include "setup/TPromocionForm.h"

#include <QMetaObject>

#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/ReadOnlyHold.h"
#include "ui/Guard.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::TFamiliaCodigosForm;

using tav::data::Field;
using tav::data::TableDataset;
using tav::ui::NavButton;

namespace {

const QString kCodigo = QStringLiteral("CODIGO");
const QString kDescripcion = QStringLiteral("DESCRIPCIO");

DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("PromocionForm");
  d.titulo = QStringLiteral("Promoción");
  d.tabla = QStringLiteral("PROMO");
  d.orden = QStringLiteral("CODIGO");
  d.columnas = {{.field = kCodigo, .title = QStringLiteral("Código"), .width = 7, .readOnly = true},
                {.field = kDescripcion, .title = QStringLiteral("Descripción"), .width = 27}};
  d.botones = NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
              NavButton::Post | NavButton::Cancel;
  return d;
}

QString codigoDe(const TableDataset& t) { return t.field(kCodigo)->asString().trimmed(); }

}  // namespace

TPromocionForm::TPromocionForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  Field* codigo = Tabla->field(kCodigo);
  codigo->setRequired(true);
  codigo->setDisplayLabel(QStringLiteral("Código"));
  Field* descripcion = Tabla->field(kDescripcion);
  descripcion->setEditMask(QStringLiteral("!*14[!]"));
  descripcion->setDisplayLabel(QStringLiteral("Descripción"));

  // The free codes are added for whoever may change the table; a read-only user sees it as it is.
  if (!tav::dbf::ReadOnlyHold::holds(Tabla->tablePath())) AnadirCodigosLibres();

  // The descriptions of "N" and "S" are not even typed: what was typed is dropped and the table
  // goes back to its first row. The row cannot be left while the field is being refused, so that
  // happens right after the refusal has been shown.
  descripcion->addValidator([this](Field& f) {
    const QString c = codigoDe(f.dataset());
    if (c == QLatin1String("N") || c == QLatin1String("S")) {
      QMetaObject::invokeMethod(
          this, [this] { DescartarYVolverAlPrincipio(); }, Qt::QueuedConnection);
      throw tav::data::ValidationError(QStringLiteral("DESCRIPCIÓN NO EDITABLE"));
    }
  });
  // D, G, L, N and S keep the descriptions of the template tables.
  Tabla->beforePost = [](TableDataset& t) {
    static const QStringList fijos{QStringLiteral("D"), QStringLiteral("G"), QStringLiteral("L"),
                                   QStringLiteral("N"), QStringLiteral("S")};
    if (fijos.contains(codigoDe(t)))
      throw tav::data::ValidationError(QStringLiteral("Concepto de Promoción no modificable"));
  };
}

void TPromocionForm::AnadirCodigosLibres() {
  for (char c = '1'; c <= '6'; ++c) {
    const QString codigo(QLatin1Char{c});
    if (Tabla->findKey(codigo)) continue;
    Tabla->append();
    Tabla->field(kCodigo)->setValue(codigo);
    Tabla->post();
  }
  Tabla->first();
}

void TPromocionForm::DescartarYVolverAlPrincipio() {
  tav::ui::guarded(this, [this] {
    if (!Tabla->isActive()) return;
    if (Tabla->isEditing()) Tabla->cancel();
    Tabla->first();
  });
}

}  // namespace tav::setup
