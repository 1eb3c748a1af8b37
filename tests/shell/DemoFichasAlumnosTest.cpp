// The demonstration school's pupil records: subjects by option as the record enrols them, family
// and mailing addresses, schools of origin, transport, grants, special needs, pending subjects and
// photographs, all consistent with the tables they refer to.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "Instalacion.h"
#include "UiTestSupport.h"
#include "common/ClavesAlumno.h"
#include "dbf/Table.h"

namespace {

using Filas = QList<QVariantMap>;

// The table is named without its extension here. The folder is a parameter because the photographs
// are in a subfolder of their own.
Filas filas(const QString& carpeta, const char* tabla) {
  return tavtest::rowsOf(QDir(carpeta).filePath(QLatin1String(tabla)));
}

// The school is installed once and only read afterwards. Both statics are plain pointers, so the
// objects are built and destroyed within the suite's set-up and tear-down.
class DemoFichas : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uitest::ensureApplication();
    dir_ = new QTemporaryDir;
    tav::demo::OpcionesDemo opciones;
    opciones.programa = tavtest::binaryDir() + "/programa";
    datos_ = new QString(
        tavtest::instalarDemo(tav::core::InstallRoot(dir_->path()), opciones).carpetaDatos);
  }
  static void TearDownTestSuite() {
    delete datos_;
    delete dir_;
  }
  static Filas tabla(const char* t) { return filas(*datos_, t); }
  static QTemporaryDir* dir_;
  static QString* datos_;
};
QTemporaryDir* DemoFichas::dir_ = nullptr;
QString* DemoFichas::datos_ = nullptr;

// The check goes both ways: each subject a pupil has must be in the plan for that course and
// option, and each common subject of the plan must be among the pupil's.
TEST_F(DemoFichas, EveryPupilHasTheCommonSubjectsOfItsOptionAndSomeItCouldChoose) {
  // The study plan: (level+course, subject) -> mark under options A and B.
  QMap<QString, QPair<QString, QString>> plan;
  // The key has the form "ESO1/" plus the subject code, and the pair holds the marks for options A
  // and B in that order.
  for (const auto& r : tabla("ASIGCUR"))
    plan[r["NIV_CUR"].toString() + "/" + r["CODASIG"].toString()] = {r["OPC_A"].toString(),
                                                                     r["OPC_B"].toString()};
  QMap<QString, Filas> deAlumno;
  for (const auto& r : tabla("ALUMASG")) deAlumno[r["EXPED"].toString()] << r;
  const Filas alumnos = tabla("ALUMNOS");
  ASSERT_EQ(alumnos.size(), 406);
  for (const auto& a : alumnos) {
    const QString e = a["EXPED"].toString();
    const QString nivCur = a["NIVEL"].toString() + a["CURSO"].toString();
    // Any value other than "B", an empty one included, is read as option A.
    const bool b = a["OPCION"].toString() == "B";
    SCOPED_TRACE(e.toStdString());
    QSet<QString> codigos;
    int optativas = 0;
    for (const auto& s : deAlumno.value(e)) {
      const QString cod = s["ASIG"].toString();
      EXPECT_FALSE(codigos.contains(cod)) << "twice: " << cod.toStdString();
      codigos << cod;
      // This has to stop the test, because plan[...] on the next line would insert an empty entry
      // for a missing key and so alter the plan used for later pupils.
      ASSERT_TRUE(plan.contains(nivCur + "/" + cod)) << cod.toStdString();
      const QString marca = b ? plan[nivCur + "/" + cod].second : plan[nivCur + "/" + cod].first;
      if (marca == "C") {
        EXPECT_EQ(s["TIPO"], "C");
        EXPECT_EQ(s["DIV"], "#");
      } else {
        // The emptiness test is needed because every string contains the empty one, so a blank
        // mark would pass as offered. The plan may write the mark in lower case, while the pupil's
        // row must store the capital.
        EXPECT_TRUE(QString("OEM").contains(marca.toUpper()) && !marca.isEmpty())
            << "not offered: " << cod.toStdString();
        EXPECT_EQ(s["TIPO"], marca.toUpper());
        ++optativas;
      }
    }
    // The slash ends the course in the prefix, and section returns what follows it, the subject
    // code. A pupil with no rows in ALUMASG fails here and at the count of optional subjects.
    for (auto it = plan.begin(); it != plan.end(); ++it)
      if (it.key().startsWith(nivCur + "/") && (b ? it->second : it->first) == "C") {
        EXPECT_TRUE(codigos.contains(it.key().section('/', 1))) << it.key().toStdString();
      }
    EXPECT_GE(optativas, 1);
  }
}

// Each reference is checked only on the pupils who have it, and the counters prove that such
// pupils exist; with none, those checks would pass without testing anything.
TEST_F(DemoFichas, RecordsReferToSchoolsStopsAndGrantsThatExist) {
  QSet<QString> colegios, paradas, becas;
  for (const auto& r : tabla("COLEGIOS")) colegios << r["NOMBRE"].toString();
  // A stop is identified by route and order together. The route goes through toInt on both sides
  // so that the way the number is stored does not matter, while the order is compared as text.
  for (const auto& r : tabla("PARADAS"))
    paradas << QString::number(r["ID_RUTA"].toInt()) + "/" + r["RUTAORDEN"].toString();
  for (const auto& r : tabla("BECAS")) becas << r["TIPO"].toString();
  EXPECT_EQ(colegios.size(), 12);
  EXPECT_EQ(tabla("RUTAS").size(), 3);
  int procedencia = 0, transporte = 0, becados = 0, acnee = 0, dosLineas = 0;
  QSet<QString> dnis;
  for (const auto& a : tabla("ALUMNOS")) {
    SCOPED_TRACE(a["EXPED"].toString().toStdString());
    if (!a["CENTROPROC"].toString().isEmpty()) {
      ++procedencia;
      EXPECT_TRUE(colegios.contains(a["CENTROPROC"].toString()));
    }
    if (a["TRANSPORTE"].toBool()) {
      ++transporte;
      // The suffixes complete the field names, giving ID_RUTA_M with RUTAORD_M and ID_RUTA_TV with
      // RUTAORD_TV. A pupil with transport needs an existing stop in both.
      for (const char* v : {"M", "TV"})
        EXPECT_TRUE(paradas.contains(QString::number(a[QString("ID_RUTA_") + v].toInt()) + "/" +
                                     a[QString("RUTAORD_") + v].toString()));
    }
    if (a["BECA"].toBool()) {
      ++becados;
      EXPECT_TRUE(becas.contains(a["BECA1"].toString()));
    }
    if (a["ACNEE"].toBool()) {
      ++acnee;
      EXPECT_FALSE(a["DISCAPACID"].toString().isEmpty());
    }
    // The mailing address is always filled, in one line or two when long.
    EXPECT_FALSE(a["CORREONOM"].toString().isEmpty());
    // The streets are stored without their type, which TIPOVIA holds ("CL", a street): the card
    // and the letters put the two together once.
    EXPECT_EQ(a["TIPOVIA"].toString(), "CL");
    for (const char* calle : {"DIRECCION", "P_DIREC", "M_DIREC"})
      EXPECT_FALSE(a[calle].toString().startsWith("CALLE")) << a[calle].toString().toStdString();
    const QString correo = a["CORREODOM"].toString();
    EXPECT_TRUE(correo.startsWith("CL. ") && !correo.startsWith("CL. CALLE")) << correo.toStdString();
    if (!a["CORREODOM2"].toString().isEmpty()) {
      ++dosLineas;
      // The two parts must add up to 39 characters or more: 20 and 19 pass, 20 and 18 do not.
      EXPECT_GE(a["CORREODOM"].toString().size() + a["CORREODOM2"].toString().size(), 40 - 1);
    }
    // The adults of the evening shift enrol themselves: no parents on their records.
    EXPECT_EQ(a["NOMPADRE"].toString().isEmpty(), a["TURNO"] == "N");
    // Comparing the two conditions checks both directions: empty in shift "N", and filled in every
    // other shift.
    EXPECT_EQ(a["P_DIREC"].toString().isEmpty(), a["TURNO"] == "N");
    // Keys as every writer stores them; the stand-in DNI keeps every document number unique.
    const auto k = tav::common::ClavesAlumno::De(
        {a["TURNO"].toString(), a["NIVEL"].toString(), a["CURSO"].toString(), a["GRUPO"].toString(),
         a["APELLIDO1"].toString(), a["APELLIDO2"].toString(), a["NOMBRE"].toString()});
    // The key is worked out again from the seven fields and must equal the stored one, so a change
    // in how ClavesAlumno builds it shows up here.
    EXPECT_EQ(a["TNCGAAN"].toString(), k.TNCGAAN);
    EXPECT_FALSE(a["DNI"].toString().isEmpty());
    dnis << a["DNI"].toString();
  }
  // As many different documents as pupils means that none is repeated.
  EXPECT_EQ(dnis.size(), 406);
  for (int n : {procedencia, transporte, becados, acnee, dosLineas}) EXPECT_GT(n, 0);
  EXPECT_LT(transporte, 100);
}

TEST_F(DemoFichas, PendingSubjectsAndPhotographs) {
  QMap<QString, QString> cursoDe;
  for (const auto& a : tabla("ALUMNOS")) cursoDe[a["EXPED"].toString()] = a["CURSO"].toString();
  const Filas pendientes = tabla("ALUMASGP");
  EXPECT_GT(pendientes.size(), 10);
  // Only the course numbers are compared: a pupil in course 3 may have subjects pending from 1 or
  // 2. A record number not in ALUMNOS gives an empty course, which reads as 0, so it cannot pass
  // with a pending course of 0 or above.
  for (const auto& r : pendientes)
    EXPECT_LT(r["CURSO"].toString().toInt(), cursoDe.value(r["EXPED"].toString()).toInt());

  const Filas fotos = filas(*datos_ + "/Fotos", "FOTOS");
  ASSERT_EQ(fotos.size(), 406);
  int conFoto = 0;
  for (const auto& f : fotos) {
    EXPECT_TRUE(cursoDe.contains(f["EXPED"].toString()));
    const QByteArray bmp = f["FOTO"].toByteArray();
    // A row without a picture is allowed; the exact number of pictures is checked at the end.
    if (bmp.isEmpty()) continue;
    ++conFoto;
    // "BM" is the signature that opens a BMP file. The decoding that follows also catches data
    // with a good start and a damaged body.
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_FALSE(QImage::fromData(bmp, "BMP").isNull());
  }
  EXPECT_EQ(conFoto, 100);
}

}  // namespace
