#pragma once
// The small school of EscuelaActas.h with what the configurable and the pending-subjects records
// need besides: the school's row and teachers, the texts of sections ACTABUP and ACTAPEND, grade
// kinds 2 and 3, grades of the previous evaluation ("1" Primera) and pending subjects of course 2.
//
// Scale of ESO besides EscuelaActas': kind 2 B Bajo (fails); kind 3 P ProgB (passes), R ProgM
// (fails): both begin "Pro", so a cell cut at three characters cannot tell them apart.
//
// Configurable record of ESO 3 A, current evaluation F, previous 1 (columns LEN, MAT, ACN, REL):
//   Ana   F: LEN Suf, MAT Insuf, REL exempt;  1: LEN Suf, MAT Insuf (cut to "Ins" in its cell)
//   Blas  F: ACN Z (no such code);            1: MAT Insuf, ACN Q (no such code); REL validated
//   Eva   F: LEN Sobres (cut to "Sobre") + kind 2 Alto;  1: LEN Insuf + kind 2 Alto
// Each keeps a failing previous grade, so none is left out by the builder.
//
// Pending-subjects record of ESO 3, pending from course 2 (subjects of ESO2: LEN, MAT, FRA, CIE):
//   Ana   A   MAT (F Insuf, 1 Suf), LEN (no grade in F, 1 Insuf); FRA annulled
//   Blas  A   nothing pending
//   Dani  AB  LEN pending from course 1 only, FRA of course 2 annulled
//   Eva   A   MAT pending without grades
//   Fede  B   LEN (F Notab)
#include <QFile>

#include "EscuelaActas.h"
#include "records/PreparacionActa.h"
#include "report/Report.h"

namespace actastest {

// The first element of a band whose text is `texto`; null when none.
inline const tav::report::Element* Etiqueta(const tav::report::Band& banda, const QString& texto) {
  for (const tav::report::Element& e : banda.elements)
    if (e.text == texto) return &e;
  return nullptr;
}

// The fields a band prints, in the order they were added.
inline QStringList Campos(const tav::report::Band& banda) {
  QStringList out;
  for (const tav::report::Element& e : banda.elements)
    if (e.kind == tav::report::ElementKind::Field) out << e.text;
  return out;
}

class EscuelaBupPend : public EscuelaActas {
 protected:
  void SetUp() override {
    EscuelaActas::SetUp();
    centroYProfesores();
    nota("2", "B", "Bajo", false);
    nota("3", "P", "ProgB", true);
    nota("3", "R", "ProgM", false);

    notas("0001", "1", {{"LEN", "5"}, {"MAT", "1"}});
    notas("0002", "1", {{"MAT", "1"}, {"ACN", "Q"}});
    row("ALUMNOT", {{"EXPEDEVAL", clave("0005", "1")},
                    {"EXPED", "0005"},
                    {"ASIG", "LEN"},
                    {"NOT1", "1"},
                    {"NOT2", "A"}});

    asignatura("ESO2", "LEN", 1);
    asignatura("ESO2", "MAT", 2);
    asignatura("ESO2", "FRA", 3);
    asignatura("ESO2", "CIE", 4);
    pendiente("0001", "LEN", "2");
    notaPendiente("0001", "1", "MAT", "2", "5");
    notaPendiente("0001", "1", "LEN", "2", "1");
    pendiente("0004", "LEN", "1");
    pendiente("0004", "FRA", "2", true);
    pendiente("0005", "MAT", "2");
    alumno("0006", "B", "Soto", "Luna", "Fede");
    matricula("0006", {{"LEN", ""}});
    pendiente("0006", "LEN", "2");
    notaPendiente("0006", "F", "LEN", "2", "7");

    QFile ini(p.PathPrograma + "TEXTOS.INI");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // The settings files are in the Windows code page.
    ini.write(QStringLiteral(
                  "[ACTABUP]\r\nT1=ACTA DE EVALUACION\r\nT2=Centro:\r\nT3=Turno:\r\nT4=Nivel:\r\n"
                  "T5=Curso:\r\nT6=Grupo:\r\nT7=Evaluación:\r\nT8=Fecha:\r\nT9=Nº\r\n"
                  "T10=Apellidos y nombre\r\nT11=Alumnos:\r\nT12=desde\r\nT13=hasta\r\n"
                  "T14=Observaciones:\r\nT15=de\r\nT16=EL DIRECTOR\r\nT17=Fdo.:\r\n"
                  "T18=EL TUTOR\r\nT19=Profesor de\r\n")
                  .toLatin1());
    ini.write(QStringLiteral(
                  "[ACTAPEND]\r\nT1=ACTA DE PENDIENTES\r\nT2=Centro:\r\nT3=Turno:\r\nT4=Nivel:\r\n"
                  "T5=Curso:\r\nT6=Grupo:\r\nT7=Pendientes de:\r\nT8=Evaluación:\r\nT9=Fecha:\r\n"
                  "T10=Nº\r\nT11=Apellidos y nombre\r\nT12=Grupo\r\nT13=Alumnos:\r\nT14=desde\r\n"
                  "T15=hasta\r\nT16=Observaciones:\r\nT17=de\r\nT18=EL DIRECTOR\r\nT19=Fdo.:\r\n"
                  "T20=EL TUTOR\r\nT21=Profesor de\r\n")
                  .toLatin1());
  }

  // A record of ESO 3 for the Final, against the Primera; the pending kind from course 2.
  static tav::records::EleccionActa eleccionBupPend(int tipo, int modo,
                                                    const QString& grupo = "A") {
    tav::records::EleccionActa e = eleccion(tipo, grupo);
    e.EvalSeptiembre = "Primera";
    e.CursoPend = tipo == 9 ? "2" : "";
    e.NotasRG = modo;
    e.Firmas = true;
    return e;
  }

  // Prepares the record; the preparation must go through.
  tav::records::ResultadoPreparacion preparar(const tav::records::EleccionActa& e) {
    tav::records::ResultadoPreparacion r = tav::records::PrepararDatosActa(p.Bases, e, datos);
    EXPECT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
    return r;
  }

  tav::records::DatosActa datos;
};

}  // namespace actastest
