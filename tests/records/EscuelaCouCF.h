#pragma once
// The COU class and the vocational-training class beside the small school of EscuelaActas.h,
// each row placed to show one rule of their records.
//
// COU 1 A (shift D). Evaluations "F" Final, "S" Septiembre. Scale of kind 1: 1 IN (3, fails),
// 5 SU (5), 6 BI (6), 7 NT (7), 9 SB (9); the wording rows A Aprobado [5, 6), B Bien [6, 7),
// C Notable [7, 9), D Sobresaliente [9, 11). Another level, BUP, words every mean "Suficiente BUP"
// and comes first in the scale's order. Subjects LE FL IN FR MA FI QU BI LI HMC GR MA2 (the
// shipped codes of Lengua, Filosofía, languages 2 and 1, 2.1 to 2.4, 1.1, 1.3, 1.5, 1.7).
//   0101 Arias Bueno, Ana     option A; LE FL IN MA FI QU BI all passed in F; council U
//   0102 Blanco Cano, Berta   option C; LE FL FR LI HMC GR MA2; GR IN in F, SU in S
//   0103 Campos Díaz, Carlos  option B; six subjects, all SU
//   0104 Duro Elía, Dora      option A; the seven of Ana, MA without a grade
//
// CFGM 1 A (shift D). Evaluations O Ordinaria, E Extraordinaria, P Ordinaria final, Q
// Extraordinaria final. Scale of kind 1: 3 (fails), 5 to 9, AP (apto), NA (no apto, fails).
// Modules M1..M5 (record codes "A", "MP02".."MP05") and FCT (code "FCT"); promotion codes
// F "Promociona a FCT", P "Promociona", R "Repite".
//   0201 Alonso Bravo, Luis   M1..M5 6 7 8 5 9 in O; promotion F; FCT AP in P; earlier mean 7
//                             over 6 marks
//   0202 Cano Díaz, Marta     M1 6, M2 3, M3 7, M4 6 in O, M5 never graded; M2 5 in E;
//                             promotion R in O, F in E; FCT AP only in Q
//   0203 Esteve Gil, Pau      everything passed in O; promotion P
//   0204 Ferrer Hoz, Nerea    everything passed in O; promotion F; FCT AP in P
#include <QFile>

#include "EscuelaActas.h"
#include "report/Page.h"
#include "report/TextMeasure.h"

namespace actastest {

// Texts printed and where, each as wide as it prints.
struct Texto {
  QString texto;
  QRectF caja;
};
inline QList<Texto> Textos(const tav::report::Page& pagina) {
  static const tav::report::TextMeasure medida;
  QList<Texto> out;
  for (const auto& item : pagina.items)
    if (auto* t = std::get_if<tav::report::TextItem>(&item)) {
      const QString s = t->lines.join(' ').trimmed();
      if (s.isEmpty()) continue;
      QRectF r = t->rect;
      if (t->align == tav::report::HAlign::Left)
        r.setWidth(std::min(r.width(), medida.widthMm(t->font, s)));
      out << Texto{s, r};
    }
  return out;
}

// No two texts from `desde` down overlap, and none runs below `fondo`.
inline ::testing::AssertionResult SinSolapes(const QList<Texto>& textos, double desde,
                                             double fondo) {
  for (int i = 0; i < textos.size(); ++i) {
    if (textos[i].caja.top() < desde) continue;
    if (textos[i].caja.bottom() > fondo + 1e-6)
      return ::testing::AssertionFailure() << "fuera del papel: " << textos[i].texto.toStdString();
    for (int j = i + 1; j < textos.size(); ++j) {
      const QRectF comun = textos[i].caja.intersected(textos[j].caja);
      if (textos[j].caja.top() >= desde && comun.height() > 0.01 && comun.width() > 0.01)
        return ::testing::AssertionFailure()
               << textos[i].texto.toStdString() << " / " << textos[j].texto.toStdString();
    }
  }
  return ::testing::AssertionSuccess();
}

class EscuelaCouCF : public EscuelaActas {
 protected:
  void SetUp() override {
    EscuelaActas::SetUp();
    centroYProfesores();
    for (const char* t : {"CONSEJO", "PROMO"}) create(QString::fromLatin1(t));
    create("CONFIGUR", FolderKind::Workstation);
    row("CONFIGUR",
        {{"ANO", 2025}, {"ID_CENTRO", "A"}, {"DISTRITO", "Madrid-Capital"}, {"ACTUAL", true}},
        FolderKind::Workstation);
    create("CENTRO");
    row("CENTRO", {{"NOMBRE", "IES Cervantes"},
                   {"CIUDAD", "Alcalá"},
                   {"DIRECTOR", "Luis Díaz"},
                   {"CURSOACAD", "2025-2026"}});
    row("CENTRO", {{"NOMBRE", "otro"}});  // only the first row is the school's
    cou();
    ciclo();
    QFile ini(p.PathPrograma + "TEXTOS.INI");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // The settings files are in the Windows code page.
    ini.write(
        QString::fromUtf8(
            "[ACTACOU]\r\nT1=ACTA DE CALIFICACION FINAL DE COU\r\nT2=Grupo\r\nT3=Distrito:\r\n"
            "T4=Centro:\r\nT5=Localidad:\r\nT6=Curso:\r\nT21=Apellidos y nombre\r\n"
            "T32=Diligencia\r\nT34=Comprende\r\nT35=alumnos, desde\r\nT36=hasta\r\n"
            "T37=Observaciones:\r\nT38=EL DIRECTOR\r\nT39=Fdo.:\r\nT40=EL TUTOR\r\n"
            "T41=Profesor de\r\n"
            "[ACTACF]\r\nT1=ACTA ORDINARIA\r\nT2=ACTA EXTRAORDINARIA\r\n"
            "T3=ACTA ORDINARIA FINAL DE CICLO\r\nT4=ACTA EXTRAORDINARIA FINAL DE CICLO\r\n"
            "T5=Ciclo formativo:\r\nT6=Real Decreto:\r\nT7=Grado:\r\nT8=Fecha de inicio:\r\n"
            "T9=Turno:\r\nT10=Curso:\r\nT11=Grupo:\r\nT12=Centro:\r\nT14=Alumno\r\n"
            "T15=Promoción\r\nT16=Prop. título\r\nT17=Nota final\r\nT18=Comprende\r\n"
            "T19=alumnos, desde\r\nT20=hasta\r\nT21=Observaciones:\r\nT23=EL DIRECTOR\r\n"
            "T24=Fdo.:\r\nT25=EL TUTOR\r\nT26=Profesor de\r\n")
            .toLatin1());
  }

  // A row of the scale with its value, wording and range.
  void escala(const char* nivel, const char* clave, const char* abrev, bool aprobada, double valor,
              const char* descripcion = "", double minimo = 0, double maximo = 0) {
    row("NOTAS", {{"NIVEL", nivel},
                  {"TIPO", "1"},
                  {"NIVTIP", QString::fromLatin1(nivel) + "1"},
                  {"NIVTIPCLAV", QString::fromLatin1(nivel) + "1" + clave},
                  {"CLAVE", clave},
                  {"ABREVNOTA", abrev},
                  {"APROBADA", aprobada},
                  {"VALOR", valor},
                  {"DESCRIPCIO", descripcion},
                  {"MINIMO", minimo},
                  {"MAXIMO", maximo}});
  }
  void notasDe(const QString& exped, const QString& eval,
               std::initializer_list<std::pair<const char*, const char*>> filas) {
    notas(exped, eval, filas);
  }
  void obs(const QString& exped, const QString& eval, const char* promo, const char* consejo = "") {
    row("ALUMOBS", {{"EXPEDEVAL", clave(exped, eval)},
                    {"EXPED", exped},
                    {"PROMO", promo},
                    {"CONSEJO", consejo}});
  }

  void cou() {
    evaluacion("COU", "F", "Final");
    evaluacion("COU", "S", "Septiembre");
    escala("BUP", "A", "", true, 0, "Suficiente BUP", 0, 11);
    escala("COU", "1", "IN", false, 3);
    escala("COU", "5", "SU", true, 5);
    escala("COU", "6", "BI", true, 6);
    escala("COU", "7", "NT", true, 7);
    escala("COU", "9", "SB", true, 9);
    escala("COU", "A", "", true, 0, "Aprobado", 5, 6);
    escala("COU", "B", "", true, 0, "Bien", 6, 7);
    escala("COU", "C", "", true, 0, "Notable", 7, 9);
    escala("COU", "D", "", true, 0, "Sobresaliente", 9, 11);
    int orden = 0;
    for (const char* a : {"LE", "FL", "IN", "FR", "MA", "FI", "QU", "BI", "LI", "HMC", "GR", "MA2"})
      asignatura("COU1", a, ++orden);
    row("ASIGNOM", {{"COD", "LE"}, {"ASIGNATURA", "Lengua española"}});
    row("CONSEJO", {{"CODIGO", "U"}, {"DESCRIPCIO", "Universidad"}});
    const auto alumnoCou = [&](const char* exped, const char* ap1, const char* ap2,
                               const char* nombre, const char* opcion) {
      alumno(exped, "A", ap1, ap2, nombre, {{"OPCION", opcion}, {"DNI", "5000" + QString(exped)}},
             "COU", "1");
    };
    alumnoCou("0101", "Arias", "Bueno", "Ana", "A");
    matricula("0101",
              {{"LE", ""}, {"FL", ""}, {"IN", ""}, {"MA", ""}, {"FI", ""}, {"QU", ""}, {"BI", ""}});
    notasDe("0101", "F",
            {{"LE", "7"},
             {"FL", "7"},
             {"IN", "7"},
             {"MA", "9"},
             {"FI", "5"},
             {"QU", "6"},
             {"BI", "7"}});
    obs("0101", "F", "S", "U");
    alumnoCou("0102", "Blanco", "Cano", "Berta", "C");
    matricula(
        "0102",
        {{"LE", ""}, {"FL", ""}, {"FR", ""}, {"LI", ""}, {"HMC", ""}, {"GR", ""}, {"MA2", ""}});
    notasDe("0102", "F",
            {{"LE", "5"},
             {"FL", "5"},
             {"FR", "5"},
             {"LI", "7"},
             {"HMC", "5"},
             {"GR", "1"},
             {"MA2", "5"}});
    notasDe("0102", "S", {{"GR", "5"}});
    alumnoCou("0103", "Campos", "Díaz", "Carlos", "B");
    matricula("0103", {{"LE", ""}, {"FL", ""}, {"IN", ""}, {"QU", ""}, {"BI", ""}, {"FI", ""}});
    notasDe("0103", "F",
            {{"LE", "5"}, {"FL", "5"}, {"IN", "5"}, {"QU", "5"}, {"BI", "5"}, {"FI", "5"}});
    alumnoCou("0104", "Duro", "Elía", "Dora", "A");
    matricula("0104",
              {{"LE", ""}, {"FL", ""}, {"IN", ""}, {"MA", ""}, {"FI", ""}, {"QU", ""}, {"BI", ""}});
    notasDe("0104", "F",
            {{"LE", "7"}, {"FL", "7"}, {"IN", "7"}, {"FI", "5"}, {"QU", "6"}, {"BI", "7"}});
  }

  void ciclo() {
    evaluacion("CFGM", "O", "Ordinaria");
    evaluacion("CFGM", "E", "Extraordinaria");
    evaluacion("CFGM", "P", "Ordinaria final");
    evaluacion("CFGM", "Q", "Extraordinaria final");
    escala("CFGM", "3", "3", false, 3);
    for (int v = 5; v <= 9; ++v) {
      const QByteArray c = QByteArray::number(v);
      escala("CFGM", c.constData(), c.constData(), true, v);
    }
    escala("CFGM", "A", "AP", true, 0);
    escala("CFGM", "N", "NA", false, 0);
    const char* codigos[] = {"A", "MP02", "MP03", "MP04", "MP05"};
    for (int i = 0; i < 5; ++i) {
      const QString m = QStringLiteral("M%1").arg(i + 1);
      modulo(m, codigos[i], i + 1);
      row("ASIGNOM", {{"COD", m}, {"ASIGNATURA", QStringLiteral("Módulo %1").arg(i + 1)}});
    }
    modulo("FCT", "FCT", 6);
    row("ASIGNOM", {{"COD", "FCT"}, {"ASIGNATURA", "Formación en centros de trabajo"}});
    row("PROMO", {{"CODIGO", "F"}, {"DESCRIPCIO", "Promociona a F.C.T."}});
    row("PROMO", {{"CODIGO", "P"}, {"DESCRIPCIO", "Promociona"}});
    row("PROMO", {{"CODIGO", "R"}, {"DESCRIPCIO", "Repite"}});
    row("PROFESOR", {{"CLAVE", "P3"}, {"NOMBRE", "Rosa Vidal"}, {"TNCG", "DCFGM1A"}});
    const auto todos = {"M1", "M2", "M3", "M4", "M5", "FCT"};
    const auto matriculado = [&](const char* exped) {
      for (const char* m : todos) row("ALUMASG", {{"EXPED", exped}, {"ASIG", m}});
    };
    alumno("0201", "A", "Alonso", "Bravo", "Luis", {{"NUM6", 7}, {"NUM7", 6}}, "CFGM", "1");
    matriculado("0201");
    notasDe("0201", "O", {{"M1", "6"}, {"M2", "7"}, {"M3", "8"}, {"M4", "5"}, {"M5", "9"}});
    obs("0201", "O", "F");
    notasDe("0201", "P", {{"FCT", "A"}});
    alumno("0202", "A", "Cano", "Díaz", "Marta", {}, "CFGM", "1");
    matriculado("0202");
    notasDe("0202", "O", {{"M1", "6"}, {"M2", "3"}, {"M3", "7"}, {"M4", "6"}});
    obs("0202", "O", "R");
    notasDe("0202", "E", {{"M2", "5"}});
    obs("0202", "E", "F");
    notasDe("0202", "Q", {{"FCT", "A"}});
    alumno("0203", "A", "Esteve", "Gil", "Pau", {}, "CFGM", "1");
    matriculado("0203");
    notasDe("0203", "O", {{"M1", "5"}, {"M2", "5"}, {"M3", "5"}, {"M4", "5"}, {"M5", "5"}});
    obs("0203", "O", "P");
    alumno("0204", "A", "Ferrer", "Hoz", "Nerea", {}, "CFGM", "1");
    matriculado("0204");
    notasDe("0204", "O", {{"M1", "5"}, {"M2", "6"}, {"M3", "7"}, {"M4", "8"}, {"M5", "9"}});
    obs("0204", "O", "F");
    notasDe("0204", "P", {{"FCT", "A"}});
  }
  void modulo(const QString& cod, const char* codActa, int orden) {
    row("ASIGCUR", {{"NIV_CUR", "CFGM1"},
                    {"CODASIG", cod},
                    {"ORDEN", orden},
                    {"VER_ACTAS", true},
                    {"PUNTUA", true},
                    {"NIVCURASIG", "CFGM1" + cod},
                    {"COD_NIVEL", "CFGM"},
                    {"ID_CURSO", "1"},
                    {"COD_ACTA", codActa}});
  }

  static tav::records::EleccionActa eleccionCou(bool septiembre) {
    tav::records::EleccionActa e;
    e.TipoActa = 8;
    e.Turno = "D";
    e.Nivel = "COU";
    e.Curso = "1";
    e.Grupo = "A";
    e.EvalJunio = "Final";
    if (septiembre) e.EvalSeptiembre = "Septiembre";
    e.Consejo = "Estudios Superiores";
    e.Orientacion = 0;  // the COU record is landscape whatever is asked
    return e;
  }
  static tav::records::EleccionActa eleccionCiclo(int tipo) {
    tav::records::EleccionActa e;
    e.TipoActa = tipo;
    e.Turno = "D";
    e.Nivel = "CFGM";
    e.Curso = "1";
    e.Grupo = "A";
    e.EvalJunio = "Ordinaria";
    e.EvalSeptiembre = "Extraordinaria";
    e.EvalOrdFinal = "Ordinaria final";
    e.EvalExtraFinal = "Extraordinaria final";
    e.Orientacion = 1;
    return e;
  }
};

}  // namespace actastest
