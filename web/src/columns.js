// The grid's ten columns in the client's order, by the row's JSON name, which is also the sort
// name and the header's text key; their widths are in app.css.
export const kColumns = [
  'channel',
  'userNumber',
  'callTime',
  'duration',
  'dialNumber',
  'direction',
  'trk',
  'ext',
  'type',
  'recordFile',
];
