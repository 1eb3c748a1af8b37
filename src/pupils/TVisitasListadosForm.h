#pragma once
// The five read-only visit listings and counts: the visits of one day, between two dates, of one
// teacher, and the monthly counts per group and per teacher. Each prints through scratch tables
// of the workstation folder and its template.
#include <QDate>
#include <QDialog>
#include <QStringList>

#include "pupils/Visitas.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DateLineEdit;
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::pupils {

// A read-only text shown in a box of its own (the result of a visit).
void MostrarResultado(QWidget* parent, const QString& titulo, const QString& texto);

// The day list and the dates list: the visits whose day lies in a range of dates, in DIAHORA
// order, each with its pupil's name and group.
class TVisitasFechasBase : public QDialog {
  Q_OBJECT
 public:
  TVisitasFechasBase(common::ContextoPrincipal& principal, QWidget* parent);
  ~TVisitasFechasBase() override;

  // Re-applies the filter of the dates chosen (compared as dates).
  void Filtrar();
  // The visits shown, as their numbers, in the order shown.
  QList<int> NumerosMostrados() const;
  void BotonImprimirClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwVisitasTable;
  data::TableDataset* wwAlumnosTable;
  ui::DbGrid* Rejilla;
  QToolButton* BotonImprimir;
  QPushButton* BotonCerrar2;

 protected:
  virtual QDate Desde() const = 0;
  virtual QDate Hasta() const = 0;
  // Fills the header table of the print (TempViD0 / TempViF0).
  virtual void CrearTabla0() = 0;
  // Fills the rows (TempViD1 / TempViF1).
  virtual void CrearTabla1() = 0;
  virtual QString Plantilla() const = 0;
  QWidget* CrearBarra(const QString& pistaImprimir);
  // The visits shown written to `tabla` of the workstation (re-created), one row each.
  void EscribirVisitas(const QString& tabla, visitas::Impreso impreso, bool conAsistentes);
};

class TVisitasDiaForm : public TVisitasFechasBase {
  Q_OBJECT
 public:
  explicit TVisitasDiaForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  void FormActivate();
  void FechaChange();
  void BitBtn1Click();  // "Resultado"

  ui::DateLineEdit* Fecha;
  data::TableDataset* wwAsistentesTable;
  ui::DbGrid* RejillaAsistentes;
  QPushButton* BitBtn1;

 protected:
  QDate Desde() const override;
  QDate Hasta() const override;
  void CrearTabla0() override;
  void CrearTabla1() override;
  QString Plantilla() const override { return QStringLiteral("Inf_VisD.TLA"); }
};

class TVisitasEntreFechasForm : public TVisitasFechasBase {
  Q_OBJECT
 public:
  explicit TVisitasEntreFechasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  void FormActivate();
  void DesdeFechaChange();

  ui::DateLineEdit* DesdeFecha;
  ui::DateLineEdit* HastaFecha;

 protected:
  QDate Desde() const override;
  QDate Hasta() const override;
  void CrearTabla0() override;
  void CrearTabla1() override;
  QString Plantilla() const override { return QStringLiteral("Inf_VisF.TLA"); }
};

class TVisitasProfesorForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVisitasProfesorForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  void BotonContarClick();  // "&Revisar"
  void RejillaDblClick();
  void BotonImprimirClick();
  // The teacher codes beside the names of the drop-down, same positions.
  const QStringList& Claves() const { return Claves_; }

  common::ContextoPrincipal& Principal;
  QComboBox* ComboProfesor;
  QPushButton* BotonContar;
  data::TableDataset* Resultado;  // TempViP1
  ui::DbGrid* Rejilla;
  QLabel* EtiquetaDobleClic;
  QToolButton* BotonImprimir;
  QPushButton* BotonCerrar2;

 private:
  void Contar(const QString& clave);
  QStringList Claves_;
};

// The monthly counts: the grid of the scratch table with a footer of month counters.
class TVisitasRecuentoBase : public QDialog {
  Q_OBJECT
 public:
  TVisitasRecuentoBase(common::ContextoPrincipal& principal, QWidget* parent);
  void FormActivate();
  void BotonImprimirClick();
  const visitas::Recuento& Contadores() const { return Contadores_; }

  common::ContextoPrincipal& Principal;
  data::TableDataset* Tabla = nullptr;
  ui::DbGrid* Rejilla;
  QPushButton* BotonImprimir;
  QPushButton* BotonCerrar2;

 protected:
  virtual visitas::Recuento Contar(const std::function<void()>& avance) = 0;
  virtual QString NombreTabla() const = 0;
  virtual QString OrdenTabla() const = 0;
  virtual QString Plantilla() const = 0;
  // The columns before the months.
  virtual QList<QPair<QString, QString>> ColumnasFijas() const = 0;

 private:
  visitas::Recuento Contadores_;
};

class TVisitasMesForm : public TVisitasRecuentoBase {
  Q_OBJECT
 public:
  explicit TVisitasMesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

 protected:
  visitas::Recuento Contar(const std::function<void()>& avance) override;
  QString NombreTabla() const override { return QStringLiteral("TempViM1"); }
  QString OrdenTabla() const override { return QStringLiteral("TNCG"); }
  QString Plantilla() const override { return QStringLiteral("Inf_VisM.TLA"); }
  QList<QPair<QString, QString>> ColumnasFijas() const override;
};

class TVisitasProfesMesForm : public TVisitasRecuentoBase {
  Q_OBJECT
 public:
  explicit TVisitasProfesMesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

 protected:
  visitas::Recuento Contar(const std::function<void()>& avance) override;
  QString NombreTabla() const override { return QStringLiteral("TempViPM"); }
  QString OrdenTabla() const override { return QStringLiteral("PROFESOR"); }
  QString Plantilla() const override { return QStringLiteral("Inf_VisPM.TLA"); }
  QList<QPair<QString, QString>> ColumnasFijas() const override;
};

}  // namespace tav::pupils
