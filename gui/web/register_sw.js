// Installed as an app, the page is kept by its service worker and opens with no network.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch(function (e) {
    console.warn('gridcollect: no offline copy of the page here: ' + e);
  });
}
