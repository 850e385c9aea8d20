// The page's first script: it tells a page cut short before the script that starts the program.
function gridcollectSays(sentence) {
  gridcollectUndraw();
  var p = document.createElement('p');
  p.textContent = sentence;
  (document.body || document.documentElement).appendChild(p);
}
// The window the page drew for the program goes where the program does not start.
function gridcollectUndraw() {
  var drawn = document.getElementById('gridcollect-form');
  if (drawn) drawn.parentNode.removeChild(drawn);
}
var gridcollectDamaged = 'This page is damaged. Download it again.';
document.addEventListener('DOMContentLoaded', function () {
  if (!window.gridcollectStarting) {
    console.error('cannot start the program: the page is cut short');
    gridcollectSays(gridcollectDamaged);
  }
});
