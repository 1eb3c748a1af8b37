<?xml version="1.0" encoding="UTF-8"?>
<report name="Gral_Pad.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="landscape" left="12" top="10" right="12" bottom="10"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Alumnos" database="TAVAliasDB" table="ALUMNOS" tag="TNCGAAN" filter="BAJA = ''"/>
  <band kind="pageHeader" height="22">
    <field x="0" y="0" width="200" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="200" y="0.5" width="73" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="273" height="7" text="Relación General de Padres y Madres" size="14" bold="true" align="center"/>
    <line x="0" y="18" width="273" height="0" penWidth="0.4"/>
  </band>
  <group name="Grupo" expression="TNCG" keepTogether="false">
    <band kind="groupHeader" height="14">
      <expression x="0" y="1.5" width="273" height="5.5" size="10" bold="true" text="'Turno: ' + TRIM(TURNO) + '   Nivel: ' + TRIM(NIVEL) + '   Curso: ' + TRIM(CURSO) + '   Grupo: ' + TRIM(GRUPO)"/>
      <label x="0" y="8" width="60" height="4.5" text="Alumno/a" bold="true"/>
      <label x="61" y="8" width="58" height="4.5" text="Padre" bold="true"/>
      <label x="120" y="8" width="18" height="4.5" text="D.N.I." bold="true"/>
      <label x="139" y="8" width="19" height="4.5" text="Teléfono" bold="true"/>
      <label x="159" y="8" width="58" height="4.5" text="Madre" bold="true"/>
      <label x="218" y="8" width="18" height="4.5" text="D.N.I." bold="true"/>
      <label x="237" y="8" width="19" height="4.5" text="Teléfono" bold="true"/>
      <label x="257" y="8" width="16" height="4.5" text="Tfno. casa" bold="true"/>
      <line x="0" y="13" width="273" height="0" penWidth="0.2"/>
    </band>
  </group>
  <band kind="detail" height="4.8">
    <expression x="0" y="0" width="60" height="4.5" text="TRIM(APELLIDO1) + ' ' + TRIM(APELLIDO2) + ', ' + TRIM(NOMBRE)" clip="true"/>
    <expression x="61" y="0" width="58" height="4.5" text="TRIM(TRIM(NOMPADRE) + ' ' + TRIM(APELLPADRE))" clip="true"/>
    <field x="120" y="0" width="18" height="4.5" text="DNIPADRE"/>
    <field x="139" y="0" width="19" height="4.5" text="TFNOPADRE" clip="true"/>
    <expression x="159" y="0" width="58" height="4.5" text="TRIM(TRIM(NOMMADRE) + ' ' + TRIM(APELLMADRE))" clip="true"/>
    <field x="218" y="0" width="18" height="4.5" text="DNIMADRE"/>
    <field x="237" y="0" width="19" height="4.5" text="TFNOMADRE" clip="true"/>
    <field x="257" y="0" width="16" height="4.5" text="TELEFONO" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="273" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' alumnos'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="273" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
