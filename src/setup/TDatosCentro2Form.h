#pragma once
// "Datos del Centro": the school's data (CENTRO of the year's data folder, one row), its
// management team, school council (CESCOLAR), departments (DPTOS), non-teaching staff (NODOCENT,
// with their photographs in FOTOSPND of the photographs folder), library and the texts the
// organisation document quotes; it prints a summary of the school and leads to the centres list
// and, behind the supervisor's password, to the mail and web settings.
#include <QDate>
#include <QDialog>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
}
class QFrame;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbEdit;
class DbGrid;
class DbImage;
class DbMemo;
class DbNavigator;
}  // namespace tav::ui

namespace tav::setup {

// The council members' kinds offered by "Cargo", in the order of the list.
extern const QStringList kTiposConsejoEscolar;

// What the summary print collects from the council.
struct ResumenConsejo {
  QDate DirectorDesde, DirectorHasta;  // the last "Director/a" row; null without one
  QString Ayuntamiento, NoDocente;     // the last "Repr. Municipal" / "Repr. P.No Docente"
  QStringList Profesores, Padres, Alumnos, Otros, Economica, Disciplina;  // in table order
};

class TDatosCentro2Form : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 80100;
  enum Pagina {
    PaginaGenerales = 0,
    PaginaEquipo = 1,
    PaginaConsejo = 2,
    PaginaDepartamentos = 3,
    PaginaNoDocente = 4,
    PaginaBiblioteca = 5,
    PaginaOtros = 6,
  };

  // Opens every table of the form (the engine's error when one cannot be opened) and fills an
  // empty CURSOACAD with the school year.
  explicit TDatosCentro2Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  // Closes the tables: a change not yet posted is discarded.
  ~TDatosCentro2Form() override;

  // Shown inside the organisation-document assistant: "&Cerrar" hidden, on the page given.
  void PrepararParaAsistente(int pagina);

  void GuardarClick();   // "&Guardar": by the page shown
  void ImprimirClick();  // "Imprimir": the summary of the school
  void IncorporarLogotipoClick();
  void EliminarLogotipoClick();
  void IncorporarFotoClick();
  void EliminarFotoClick();
  void BuscarProfesorClick();  // the locate dialog on the staff's names
  void ImprimirFichaClick();   // "Imprimir" of the staff page: the image of the front-most form
  void CentrosFilialesClick();
  void ConfiguracionWebClick();

  // Adds the school to the centres list (CENTROS of the program folder) when its name is not
  // there yet, with the first free letter.
  void AnadirACentros();
  // The council gathered for the summary.
  ResumenConsejo LeerConsejo();
  // The size a picture is shown at in the 77 × 112 photo box.
  static QSize TamanoFoto(QSize imagen);

  common::ContextoPrincipal& Principal;
  tav::data::TableDataset* Centro;
  tav::data::TableDataset* CEscolar;
  tav::data::TableDataset* Dptos;
  tav::data::TableDataset* NoDocent;
  tav::data::TableDataset* FotosPnd = nullptr;  // null while the photographs cannot be used
  tav::data::TableDataset* Profesor;
  tav::data::TableDataset* Alumnos;
  tav::data::TableDataset* Centros;

  QTabWidget* Paginas;
  tav::ui::DbImage* Logotipo;
  QToolButton* BotonIncorporarLogotipo;
  QToolButton* BotonEliminarLogotipo;
  QPushButton* BotonCentrosFiliales;
  QPushButton* BotonConfiguracionWeb;
  tav::ui::DbGrid* RejillaConsejo;
  tav::ui::DbNavigator* NavegadorConsejo;
  tav::ui::DbGrid* RejillaDptos;
  tav::ui::DbNavigator* NavegadorDptos;
  tav::ui::DbNavigator* NavegadorNoDocente;
  QFrame* PanelFoto;
  tav::ui::DbImage* Foto;
  QToolButton* BotonIncorporarFoto;
  QToolButton* BotonEliminarFoto;
  QPushButton* BotonBuscarProfesor;
  QPushButton* BotonImprimirFicha;
  QList<tav::ui::DbMemo*> Memos;
  QPushButton* BotonGuardar;
  QPushButton* BotonImprimir;
  QPushButton* BotonCerrar;
  QPushButton* BotonAyuda;

 private:
  QWidget* CrearGenerales();
  QWidget* CrearEquipo();
  QWidget* CrearConsejo();
  QWidget* CrearDepartamentos();
  QWidget* CrearNoDocente();
  QWidget* CrearBiblioteca();
  QWidget* CrearOtros();
  void AntesDeGuardarCentro();
  void AntesDeGuardarConsejo();
  void AjustarFoto();
  void GuardarSiHayCambios(tav::data::TableDataset* ds);
};

}  // namespace tav::setup
