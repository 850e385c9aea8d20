// The page's first script, at the top of its <head>, in the JavaScript every browser reads:
// it says in the page why the program does not run. A page cut short never reaches the script
// that starts the program: that is told once the page has been read.
function gridcollectSays(sentence) {
  var p = document.createElement('p');
  p.textContent = sentence;
  (document.body || document.documentElement).appendChild(p);
}
var gridcollectDamaged = 'This page is damaged. Download it again.';
document.addEventListener('DOMContentLoaded', function () {
  if (!window.gridcollectStarting) {
    console.error('cannot start the program: the page is cut short');
    gridcollectSays(gridcollectDamaged);
  }
});
