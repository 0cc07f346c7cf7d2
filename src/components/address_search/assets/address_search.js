// Runs the postcode service's search in the whole page and hands the address the user picks to
// the program through the handler "onComplete". The program injects the service's script
// address (window.solmaruAddressSearch.scriptUrl) and the handler bridge (window.solmaruHandlers)
// before this page runs.
(function () {
  'use strict';

  var config = window.solmaruAddressSearch || {};
  var container = document.getElementById('postcode');
  var errorBox = document.getElementById('error');
  var retry = document.getElementById('retry');
  var script = null;
  var attempt = 0;
  // A script that neither loads nor fails (a network that swallows packets) counts as failed.
  var loadTimeoutMs = 15000;

  if (config.dark) {
    document.documentElement.classList.add('dark');
  }

  function callHandler(name, value) {
    if (window.solmaruHandlers) {
      window.solmaruHandlers.callHandler(name, [value]);
    }
  }

  function showError() {
    container.hidden = true;
    errorBox.hidden = false;
    retry.focus();
  }

  function embed() {
    try {
      new window.daum.Postcode({
        oncomplete: function (data) {
          callHandler('onComplete', data);
        },
        width: '100%',
        height: '100%'
      }).embed(container);
    } catch (e) {
      showError();
    }
  }

  function loaded() {
    var service = window.daum;
    if (service && typeof service.Postcode === 'function') {
      embed();
    } else if (service && service.postcode && typeof service.postcode.load === 'function') {
      service.postcode.load(embed);
    } else {
      showError();
    }
  }

  function load() {
    var mine = ++attempt;
    if (script && script.parentNode) {
      script.parentNode.removeChild(script);
    }
    container.innerHTML = '';
    container.hidden = false;
    errorBox.hidden = true;
    if (!config.scriptUrl) {
      showError();
      return;
    }
    var settled = false;
    var timer = setTimeout(function () {
      if (!settled && mine === attempt) {
        settled = true;
        showError();
      }
    }, loadTimeoutMs);
    script = document.createElement('script');
    script.src = config.scriptUrl;
    script.async = true;
    script.onload = function () {
      if (settled || mine !== attempt) return;
      settled = true;
      clearTimeout(timer);
      loaded();
    };
    script.onerror = function () {
      if (settled || mine !== attempt) return;
      settled = true;
      clearTimeout(timer);
      showError();
    };
    document.head.appendChild(script);
  }

  retry.addEventListener('click', load);
  load();
})();
