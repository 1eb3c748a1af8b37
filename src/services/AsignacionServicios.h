#pragma once
// Giving many pupils a fare at once (general services, extracurricular activities): every change
// of a pupil becomes the pupil's billing line through the billing-line library, looked up by its
// key EXPED + CC first so that a pupil never holds two lines of one fare from here.
//
// Saving is one piece of work over FACTURAC and ALUMNOS recorded before its first write
// (common/TrabajoPendiente.h): a kill in the middle is finished at the next start-up, and every
// step can run twice (a line looked up before it is added, a deletion of what is gone deletes
// nothing, a flag set twice stays set).
#include <QList>
#include <QString>
#include <QStringList>

#include "services/LineasFacturacion.h"

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::services {

// The pupil's only payer (NUM in decimal), or empty when the pupil has none or several.
// `pagador` is open on the tag EXPED.
QString PagadorUnico(data::TableDataset& pagador, const QString& exped);

// Gives the pupil the fare's line. When the pupil has a line with key EXPED + `ccAnterior`
// (a change of fare) or else EXPED + the fare's CC, that line is rewritten; otherwise one is
// added. Months already paid keep their amount, payer and mark. `facturac` is open on any tag.
void AsignaTarifa(data::TableDataset& facturac, const QString& exped, const Tarifa& tarifa,
                  const QString& pagador, const QString& ccAnterior = {});

// Deletes the pupil's lines with key EXPED + `cc` and returns how many went. With
// `conservarPagadas`, a line with a paid month is kept.
int QuitaTarifa(data::TableDataset& facturac, const QString& exped, const QString& cc,
                bool conservarPagadas);

// Whether the pupil has a line of key EXPED + `cc` with a paid month.
bool TieneMesesPagados(data::TableDataset& facturac, const QString& exped, const QString& cc);

// One pupil's row of an assignment: the fare it had (empty: none) and the one it is to have.
struct CambioAsignacion {
  QString Exped, Antes, Ahora;
};

// The whole save of an assignment form for fares of `concepto`: removals, new lines, changes of
// fare; for concepts 2 to 4 the pupil's own flag (TRANSPORTE, COMEDOR, RESIDENCIA) follows
// whether the pupil has the fare now. The payer of a new line is the pupil's only payer.
struct GuardadoAsignacion {
  int Concepto = 0;
  bool ConservarPagadas = false;  // a removed fare keeps its line when a month of it is paid
  QList<CambioAsignacion> Cambios;

  QStringList Argumentos() const;
  static GuardadoAsignacion DeArgumentos(const QStringList& argumentos);
};
inline const QString kTrabajoAsignacion = QStringLiteral("AsignaTarifas");
void GuardaAsignacion(common::ContextoPrincipal& p, const GuardadoAsignacion& guardado);
// The same work, finishing a recorded one (registered as the work kTrabajoAsignacion).
void CompletaAsignacion(common::ContextoPrincipal& p, const QStringList& argumentos);

// The pupil flag a concept sets, or empty.
QString CampoAlumnoDeConcepto(int concepto);

}  // namespace tav::services
