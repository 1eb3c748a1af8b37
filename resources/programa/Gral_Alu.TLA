<?xml version="1.0" encoding="UTF-8"?>
<report name="Gral_Alu.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="landscape" left="12" top="10" right="12" bottom="10"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Alumnos" database="TAVAliasDB" table="ALUMNOS" tag="TNCGAAN" filter="BAJA = ''"/>
  <band kind="pageHeader" height="22">
    <field x="0" y="0" width="200" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="200" y="0.5" width="73" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="273" height="7" text="Relación General de Alumnos" size="14" bold="true" align="center"/>
    <line x="0" y="18" width="273" height="0" penWidth="0.4"/>
  </band>
  <group name="Grupo" expression="TNCG" keepTogether="false">
    <band kind="groupHeader" height="14">
      <expression x="0" y="1.5" width="273" height="5.5" size="10" bold="true" text="'Turno: ' + TRIM(TURNO) + '   Nivel: ' + TRIM(NIVEL) + '   Curso: ' + TRIM(CURSO) + '   Grupo: ' + TRIM(GRUPO)"/>
      <label x="0" y="8" width="14" height="4.5" text="Nº Exp." bold="true"/>
      <label x="15" y="8" width="72" height="4.5" text="Apellidos y nombre" bold="true"/>
      <label x="88" y="8" width="8" height="4.5" text="Sexo" bold="true"/>
      <label x="97" y="8" width="17" height="4.5" text="F. Nacim." bold="true"/>
      <label x="115" y="8" width="19" height="4.5" text="D.N.I." bold="true"/>
      <label x="135" y="8" width="72" height="4.5" text="Domicilio" bold="true"/>
      <label x="208" y="8" width="9" height="4.5" text="C.P." bold="true"/>
      <label x="218" y="8" width="33" height="4.5" text="Localidad" bold="true"/>
      <label x="252" y="8" width="21" height="4.5" text="Teléfono" bold="true"/>
      <line x="0" y="13" width="273" height="0" penWidth="0.2"/>
    </band>
    <band kind="groupFooter" height="7">
      <expression x="0" y="1" width="120" height="4.5" italic="true" text="'Alumnos del grupo: ' + ALLTRIM(STR(COUNT()))"/>
    </band>
  </group>
  <band kind="detail" height="4.8">
    <field x="0" y="0" width="14" height="4.5" text="EXPED"/>
    <expression x="15" y="0" width="72" height="4.5" text="TRIM(APELLIDO1) + ' ' + TRIM(APELLIDO2) + ', ' + TRIM(NOMBRE)" clip="true"/>
    <field x="88" y="0" width="8" height="4.5" text="SEXO" align="center"/>
    <expression x="97" y="0" width="17" height="4.5" text="DTOC(FENAC)"/>
    <field x="115" y="0" width="19" height="4.5" text="DNI"/>
    <expression x="135" y="0" width="72" height="4.5" clip="true" text="TRIM(TIPOVIA) + IIF(TRIM(TIPOVIA) = '', '', ' ') + TRIM(DIRECCION) + IIF(TRIM(NUM_VIA) = '', '', ', ' + TRIM(NUM_VIA)) + IIF(TRIM(PISO) = '', '', ' ' + TRIM(PISO) + 'º') + IIF(TRIM(PUERTA) = '', '', ' ' + TRIM(PUERTA))"/>
    <field x="208" y="0" width="9" height="4.5" text="CP"/>
    <field x="218" y="0" width="33" height="4.5" text="LOCALIDAD" clip="true"/>
    <field x="252" y="0" width="21" height="4.5" text="TELEFONO" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="273" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' alumnos'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="273" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
