#pragma once
// "Datos Complementarios del Expediente del Alumno/a": the record-book data of the pupils of the
// year (ALUEXPED, one row per pupil, a detail of ALUMNOS on EXPED) and, in the two regional
// variants, the academic history (ALUEXPED_HA, a detail on EXPED_H). The three variants are this
// one form driven by the tables of PaginasExpediente.h; each variant is a class of its own only
// so that the program can open it by name.
//
// On every change of pupil the pages are laid out for the pupil's stage (the level against the
// ESO and Primaria codes of the year's DOC.INI): a tab the stage does not use is hidden. A field
// typed for a pupil without a row creates the row. "&Guardar" posts the pupil, the record-book
// and the history rows; a refusal shows why and leaves the row being edited (and "&Salir" then
// keeps the form open, so nothing typed is lost).
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "pupils/expediente/PaginasExpediente.h"

class QCheckBox;
class QFrame;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbImage;
class DbNavigator;
}  // namespace tav::ui

namespace tav::pupils {

class NavegadorAlumnos;
class PaginaNotasAno;

class TDatosAlumnoExpedBase : public QDialog {
  Q_OBJECT
 public:
  ~TDatosAlumnoExpedBase() override;

  const DefinicionVariante& Definicion() const { return Variante(Variante_); }
  EtapaExpediente Etapa() const { return Etapa_; }
  // "S" for an ESO pupil, "N" for any other.
  QString FlagEtapa() const { return Etapa_ == EtapaExpediente::ESO ? QStringLiteral("S")
                                                                     : QStringLiteral("N"); }
  bool VistaHistorial() const { return VistaHistorial_; }
  int PaginaImpresa() const { return PaginaImpresa_; }

  // ---- handlers ----
  // Posts the rows being edited; throws the first refusal. False when a value being typed was
  // refused (its error already shown).
  bool BotonGuardarClick();
  void BotonCancelarClick();
  void BotonCerrarClick();
  void BorraRegExped();              // "Borrar Datos Exped."
  void BotonBorrarHistorialClick();  // "Borrar Datos Historial"
  void BitBtnHistorialClick();       // "Historial Académico"
  void BitBtnExpedClick();           // "Expediente Académico"
  void BotonBuscarAlumnoClick();
  void BotonBusquedaSecuencialClick();
  void BotonBuscarPorNombreClick();
  // Record-book page n (1 to 3): TempAlum, then its template unless the history is shown.
  void ImprimirFichaAlumno(int pagina);
  // A history print button: TempAlum, then the template (none: the final page by the level).
  void ImprimirHistorial(const QString& plantilla, bool finalPorNivel);
  // A final-page formula box ticked or unticked.
  void ColetillaClick(const QString& valor, bool marcada);

  // The page widget shown in record-book tab i (0-based; "Notas" excluded) or history tab i.
  QWidget* PaginaMostrada(int tab) const;
  QWidget* PaginaHistorialMostrada(int tab) const;
  // The editor of a field on the page shown in a tab (record book or history).
  QWidget* Editor(const QString& campo) const;

  common::ContextoPrincipal& Principal;

  data::TableDataset* wwAlumnosTable = nullptr;
  data::TableDataset* wwFotosTable = nullptr;  // null while the photographs cannot be used
  data::TableDataset* wwBajasTable = nullptr;
  data::TableDataset* AluExpedTable = nullptr;
  data::TableDataset* AluExpedHaTable = nullptr;  // the regional variants only

  QTabWidget* PageControl1 = nullptr;    // "Página 1" … "Notas"
  QTabWidget* PaginasHistorial = nullptr;  // "H. Página 1", "H. Página 2"
  PaginaNotasAno* PaginaNotas = nullptr;  // "Notas": the grades of any year of the pupil
  QFrame* PanelFoto = nullptr;
  ui::DbImage* FotosDBImage = nullptr;
  ui::DbNavigator* wwDBNavigator1 = nullptr;
  QList<QToolButton*> BotonesImprimir;  // page 1 .. 3
  QPushButton* BotonGuardar = nullptr;
  QPushButton* BotonCancelar = nullptr;
  QPushButton* BotonCerrar = nullptr;
  QPushButton* BotonBorrarExped = nullptr;
  QPushButton* BitBtnHistorial = nullptr;
  QPushButton* BitBtnExped = nullptr;
  QPushButton* BotonBorrarHistorial = nullptr;

 protected:
  TDatosAlumnoExpedBase(common::ContextoPrincipal& principal, VarianteExpediente variante,
                        QWidget* parent);

 private:
  void AbrirTablas();
  QWidget* CrearCabecera();
  QWidget* CrearBarra();
  QWidget* CrearPagina(const Pagina& pagina, data::TableDataset* tabla);
  void CambioDeAlumno();
  void LeerCodigos();
  void Disponer();
  void DisponerHistorial();
  void PageControl1Change();
  void AjustarFoto();
  void MostrarBotones();
  QWidget* PaginaEn(QTabWidget* tabs, int tab) const;

  VarianteExpediente Variante_;
  EtapaExpediente Etapa_ = EtapaExpediente::Otra;
  bool VistaHistorial_ = false;
  int PaginaImpresa_ = 0;
  QStringList Codigos_;  // the level codes of DOC.INI's Estudios, in their order
  // Per tab, the page of each stage, built when first needed.
  QList<QStackedWidget*> Pilas_, PilasHistorial_;
  QHash<QString, QWidget*> Construidas_;  // "E|tab|stage" / "H|tab|stage"
  QList<QCheckBox*> Coletillas_;          // of the pages built
  std::unique_ptr<NavegadorAlumnos> Navegador_;
};

}  // namespace tav::pupils
