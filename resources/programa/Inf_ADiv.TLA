<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_ADiv.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="10" right="15" bottom="10"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Titulo" database="C:\TAV32P" table="TempIDi0"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TempIDiv" tag="GRU_NOM"/>
  <band kind="pageHeader" height="27">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="180" height="7" text="Alumnos por Asignatura-División" size="14" bold="true" align="center"/>
    <expression x="0" y="16" width="180" height="5" size="10" align="center" text="IIF(TRIM(Titulo.TURNO) = '', '', 'Turno: ' + TRIM(Titulo.TURNO) + '   ') + 'Nivel: ' + TRIM(Titulo.NIVEL) + '   Curso: ' + TRIM(Titulo.CURSO) + '   Asignatura-División: ' + TRIM(Titulo.ASIG_MATR)"/>
    <line x="0" y="22.5" width="180" height="0" penWidth="0.4"/>
  </band>
  <group name="Clase" expression="GRUPO" newPage="false" keepTogether="false">
    <band kind="groupHeader" height="11">
      <expression x="0" y="1" width="180" height="5" size="10" bold="true" text="'Grupo: ' + TRIM(GRUPO)"/>
      <label x="0" y="6" width="8" height="4.5" text="Nº" italic="true"/>
      <label x="9" y="6" width="70" height="4.5" text="Alumno/a" italic="true"/>
      <label x="80" y="6" width="100" height="4.5" text="Asignaturas que cursa" italic="true"/>
      <line x="0" y="10.5" width="180" height="0" penWidth="0.2"/>
    </band>
    <band kind="groupFooter" height="3"/>
  </group>
  <band kind="detail" height="4.8">
    <expression x="0" y="0" width="8" height="4.5" text="STR(RECORDNUMBER, 3)"/>
    <field x="9" y="0" width="70" height="4.5" text="NOMBRE" clip="true"/>
    <field x="80" y="0" width="100" height="4.5" text="ASIGNATUR" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="180" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' alumnos'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="180" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
