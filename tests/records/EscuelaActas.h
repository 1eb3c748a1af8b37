#pragma once
// A small school for the official records, each row placed to show one rule.
//
// Level ESO, course 3. Evaluations of ESO: "1" Primera, "F" Final (dated 20/06/2027 for course
// 3), "X" Extraordinaria (no date); BACH has an "F" Final too. Grade codes of ESO, kind 1:
// 1 Insuf (fails), 5 Suf, 7 Notab, 9 Sobres (six characters); kind 2: A Alto.
// Study plan of ESO 3, stored out of order: MAT (order 2), LEN (1), ACN (3, a diversification
// area), REL (4, not scored), TUT (5, not for records), FIS (6, nobody takes it).
//
// Pupils of ESO 3, shift D:
//   0001 A  García López, Ana      DNI 12345678Z; LEN, MAT, REL exempt; F: LEN 5, MAT 1, REL 7;
//                                  X: MAT 5; ALUMOBS F promo N council A, X promo S council "";
//                                  pending MAT of course 2: F 1, X 5; pending FRA annulled
//   0002 A  Ruiz Sanz, Blas (de)   LEN annulled (F: LEN 9), MAT without grades, ACN (F: Z, a
//                                  code the scale lacks), REL validated
//   0003 A  Alba Gil, Carmen       withdrawn; LEN, FIS annulled; F: LEN 5
//   0004 AB Mora Paz, Dani         LEN; F: LEN 7
//   0005 A  Vega Ríos, Eva         option B; LEN; F: LEN 9 (kind 2 A)
#include <QFile>
#include <QString>
#include <QVariantMap>
#include <initializer_list>
#include <utility>

#include "Instalacion.h"
#include "common/Clipper.h"
#include "records/DatosActa.h"
#include "records/MarcoActa.h"

namespace actastest {

using tav::common::FolderKind;
using tav::common::Clipper::PadR;

class EscuelaActas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMASGP", "ALUMNOT", "ALUMNOTP", "ALUMOBS",
                          "NOTAS", "ASIGCUR", "EVALUACI", "EVALDATE"})
      create(QString::fromLatin1(t));
    evaluacion("ESO", "1", "Primera");
    evaluacion("ESO", "F", "Final");
    evaluacion("ESO", "X", "Extraordinaria");
    evaluacion("BACH", "F", "Final");
    row("EVALDATE", {{"NIVEVAL", "ESO  F"}, {"CURSO", "3"}, {"NIVEVALCUR", "ESO  F  3"},
                     {"FECHA", QDate(2027, 6, 20)}});
    nota("1", "1", "Insuf", false);
    nota("1", "5", "Suf", true);
    nota("1", "7", "Notab", true);
    nota("1", "9", "Sobres", true);
    nota("2", "A", "Alto", true);
    asignatura("ESO3", "MAT", 2);
    asignatura("ESO3", "LEN", 1);
    asignatura("ESO3", "ACN", 3);
    asignatura("ESO3", "REL", 4, true, false);
    asignatura("ESO3", "TUT", 5, false);
    asignatura("ESO3", "FIS", 6);

    alumno("0001", "A", "García", "López", "Ana", {{"DNI", "12345678Z"}});
    matricula("0001", {{"LEN", ""}, {"MAT", ""}, {"REL", "E"}});
    notas("0001", "F", {{"LEN", "5"}, {"MAT", "1"}, {"REL", "7"}});
    notas("0001", "X", {{"MAT", "5"}});
    row("ALUMOBS", {{"EXPEDEVAL", clave("0001", "F")}, {"EXPED", "0001"}, {"PROMO", "N"},
                    {"CONSEJO", "A"}});
    row("ALUMOBS", {{"EXPEDEVAL", clave("0001", "X")}, {"EXPED", "0001"}, {"PROMO", "S"}});
    pendiente("0001", "MAT", "2");
    pendiente("0001", "FRA", "2", true);
    notaPendiente("0001", "F", "MAT", "2", "1");
    notaPendiente("0001", "X", "MAT", "2", "5");

    alumno("0002", "A", "Ruiz", "Sanz", "Blas", {{"TTO", "de"}});
    anulada("0002", "LEN");
    matricula("0002", {{"MAT", ""}, {"ACN", ""}, {"REL", "C"}});
    notas("0002", "F", {{"LEN", "9"}, {"ACN", "Z"}});

    alumno("0003", "A", "Alba", "Gil", "Carmen", {{"BAJA", "01/02"}});
    matricula("0003", {{"LEN", ""}});
    anulada("0003", "FIS");
    notas("0003", "F", {{"LEN", "5"}});

    alumno("0004", "AB", "Mora", "Paz", "Dani");
    matricula("0004", {{"LEN", ""}});
    notas("0004", "F", {{"LEN", "7"}});

    alumno("0005", "A", "Vega", "Ríos", "Eva", {{"OPCION", "B"}});
    matricula("0005", {{"LEN", ""}});
    row("ALUMNOT", {{"EXPEDEVAL", clave("0005", "F")}, {"EXPED", "0005"}, {"ASIG", "LEN"},
                    {"NOT1", "9"}, {"NOT2", "A"}});
  }

  // The school's row, the tutor of ESO 3 A (Marta Gil) and a teacher of its MAT (Pedro Sanz), the
  // names of LEN and MAT, and the texts of the ESO records, for the printed records.
  void centroYProfesores() {
    for (const char* t : {"CENTRO", "PROFESOR", "PROFASIG", "ASIGNOM"})
      create(QString::fromLatin1(t));
    row("CENTRO", {{"NOMBRE", "IES Cervantes"}, {"CIUDAD", "Alcalá"}, {"DIRECTOR", "Luis Díaz"}});
    row("PROFESOR", {{"CLAVE", "P1"}, {"NOMBRE", "Marta Gil"}, {"TNCG", "DESO3A"}});
    row("PROFESOR", {{"CLAVE", "P2"}, {"NOMBRE", "Pedro Sanz"}});
    row("PROFASIG", {{"CLAVE", "P2"}, {"ASIGNATURA", "MAT"}, {"TURNO", "D"}, {"NIVEL", "ESO"},
                     {"CURSO", "3"}, {"GRUPO", "A"}});
    row("ASIGNOM", {{"COD", "LEN"}, {"ASIGNATURA", "Lengua"}});
    row("ASIGNOM", {{"COD", "MAT"}, {"ASIGNATURA", "Matemáticas"}});
    QFile ini(p.PathPrograma + "TEXTOS.INI");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ACTAESO]\r\nT1=ACTA DE EVALUACION FINAL\r\nT4=TERCERO DE ESO\r\nT6=Grupo:\r\n"
              "T7=Curso\r\nT8=Centro:\r\nT31=ALUMNOS\r\nT34=Apellidos y nombre\r\n"
              "T36=Prom.\r\nT37=Observaciones:\r\nT39=EL DIRECTOR\r\nT40=Fdo.:\r\n"
              "T41=EL TUTOR\r\nT42=Profesor de\r\nT43=PD: programa de diversificacion\r\n");
  }

  static QString clave(const QString& exped, const QString& eval) {
    return PadR(exped, 6) + eval;
  }
  void evaluacion(const char* nivel, const char* clave, const char* desc) {
    row("EVALUACI", {{"NIVEL", nivel}, {"CLAVE", clave}, {"DESCRIPCIO", desc},
                     {"NIVELCLAVE", PadR(QString::fromLatin1(nivel), 5) + clave}});
  }
  void nota(const char* tipo, const char* clave, const char* abrev, bool aprobada,
            const char* nivel = "ESO") {
    row("NOTAS", {{"NIVEL", nivel}, {"TIPO", tipo}, {"NIVTIP", QString::fromLatin1(nivel) + tipo},
                  {"NIVTIPCLAV", QString::fromLatin1(nivel) + tipo + clave}, {"CLAVE", clave},
                  {"ABREVNOTA", abrev}, {"APROBADA", aprobada}});
  }
  void asignatura(const QString& nivCur, const QString& cod, int orden, bool enActas = true,
                  bool puntua = true) {
    row("ASIGCUR", {{"NIV_CUR", nivCur}, {"CODASIG", cod}, {"ORDEN", orden},
                    {"VER_ACTAS", enActas}, {"PUNTUA", puntua}, {"NIVCURASIG", nivCur + cod}});
  }
  void alumno(const QString& exped, const QString& grupo, const QString& ap1, const QString& ap2,
              const QString& nombre, QVariantMap otros = {}, const QString& nivel = "ESO",
              const QString& curso = "3") {
    const QString turno = otros.value("TURNO", QStringLiteral("D")).toString();
    otros["EXPED"] = exped;
    otros["TURNO"] = turno;
    otros["NIVEL"] = nivel;
    otros["CURSO"] = curso;
    otros["GRUPO"] = grupo;
    otros["APELLIDO1"] = ap1;
    otros["APELLIDO2"] = ap2;
    otros["NOMBRE"] = nombre;
    otros["TNCG"] = turno + nivel + curso + grupo;
    row("ALUMNOS", otros);
  }
  // Subjects with their EXENTA code.
  void matricula(const QString& exped,
                 std::initializer_list<std::pair<const char*, const char*>> filas) {
    for (const auto& [asig, exenta] : filas)
      row("ALUMASG", {{"EXPED", exped}, {"ASIG", asig}, {"EXENTA", exenta}});
  }
  void anulada(const QString& exped, const char* asig) {
    row("ALUMASG", {{"EXPED", exped}, {"ASIG", asig}, {"ANULADA", true}});
  }
  void notas(const QString& exped, const QString& eval,
             std::initializer_list<std::pair<const char*, const char*>> filas) {
    for (const auto& [asig, nota] : filas)
      row("ALUMNOT", {{"EXPEDEVAL", clave(exped, eval)}, {"EXPED", exped}, {"ASIG", asig},
                      {"NOT1", nota}});
  }
  void pendiente(const QString& exped, const QString& asig, const QString& curso,
                 bool anulada = false) {
    row("ALUMASGP", {{"EXPED", exped}, {"ASIG", asig}, {"CURSO", curso}, {"ANULADA", anulada}});
  }
  void notaPendiente(const QString& exped, const QString& eval, const QString& asig,
                     const QString& curso, const QString& nota) {
    row("ALUMNOTP", {{"EXPEDEVAL", clave(exped, eval)}, {"EXPED", exped}, {"ASIG", asig},
                     {"CURSO", curso}, {"NOT1", nota}});
  }

  // The choices of a record of ESO 3 A for the Final and the Extraordinaria.
  static tav::records::EleccionActa eleccion(int tipo, const QString& grupo = "A") {
    tav::records::EleccionActa e;
    e.TipoActa = tipo;
    e.Turno = "D";
    e.Nivel = "ESO";
    e.Curso = "3";
    e.Grupo = grupo;
    e.EvalJunio = "Final";
    e.EvalSeptiembre = "Extraordinaria";
    return e;
  }

  // The work table's rows by record number, each field's text without blanks around it.
  using Fila = QMap<QString, QString>;
  QMap<QString, Fila> tablaActa() const {
    QMap<QString, Fila> out;
    for (const QVariantMap& r : rows("TEMPACTA", FolderKind::Workstation)) {
      Fila f;
      for (auto it = r.begin(); it != r.end(); ++it) f[it.key()] = it.value().toString();
      out[f["EXPED"]] = f;
    }
    return out;
  }
  // The work table a record leaves is the one it printed: the same pupils, each field as the
  // record rewrote it.
  void tablaComoImpresa(const tav::records::MarcoActa& m) const {
    const QMap<QString, Fila> tabla = tablaActa();
    EXPECT_EQ(tabla.size(), m.Filas().size());
    for (const tav::records::FilaActa& f : m.Filas())
      for (auto it = f.begin(); it != f.end(); ++it)
        EXPECT_EQ(tabla.value(f.value("EXPED")).value(it.key()), it.value().trimmed())
            << f.value("EXPED").toStdString() << " " << it.key().toStdString();
  }
  // One field of a pupil's row as stored, leading blanks kept.
  QString campoGuardado(const QString& exped, const QString& campo) const {
    auto t = tav::dbf::Table::open(path("TEMPACTA", FolderKind::Workstation),
                                   {tav::dbf::OpenMode::ReadOnly});
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      const auto r = t->read(n);
      if (r.value("EXPED").toString().trimmed() == exped) return r.value(campo).toString();
    }
    return {};
  }
};

}  // namespace actastest
