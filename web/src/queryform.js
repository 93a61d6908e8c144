// The query form: the criteria exactly as /api/search takes them, today's range by default.

const kTextCriteria = ['channel', 'user', 'ext', 'trunk', 'number', 'min-duration', 'type'];
const kFlags = ['long-distance', 'local', 'outgoing', 'incoming'];

function pad(number) {
  return String(number).padStart(2, '0');
}

function localDay(date) {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** Sets the range to today, from 00:00:00 to 23:59:59. */
export function setRangeToToday(form, now = new Date()) {
  form.elements.from.value = `${localDay(now)}T00:00:00`;
  form.elements.to.value = `${localDay(now)}T23:59:59`;
}

// The picker's "yyyy-MM-ddTHH:mm[:ss]" as the service takes it, "yyyy-MM-dd HH:mm:ss".
function serviceTime(value) {
  const [day, time] = value.split('T');
  return `${day} ${time.length === 5 ? `${time}:00` : time}`;
}

/** The search parameters of the form: only the criteria given. */
export function criteriaOf(form) {
  const criteria = {};
  for (const name of kTextCriteria) {
    const value = form.elements[name].value.trim();
    if (value !== '') criteria[name] = value;
  }
  for (const name of ['from', 'to']) {
    const value = form.elements[name].value;
    if (value !== '') criteria[name] = serviceTime(value);
  }
  for (const name of kFlags) if (form.elements[name].checked) criteria[name] = '1';
  return criteria;
}
